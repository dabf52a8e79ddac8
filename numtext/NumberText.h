#pragma once

#include <optional>
#include <string>
#include <string_view>

// The conversions between the texts a user types or sees and numbers.
// None depends on the C locale; the decimal separator is always passed in.

// Order rule: optional blanks (code 32 only), then a decimal integer with an
// optional sign, or a hexadecimal one after "$", "x", "X", "0x" or "0X".
// Raises EConvertError "'<text>' is not a valid integer value".
int OrderFromText(std::u16string_view text);

// Coefficient rule: blanks, sign, digits with at most one separator, an
// optional exponent of at most 4999, blanks. The value is accumulated digit
// by digit and scaled by three tabulated powers of ten, every step rounded to
// the extended format. Raises EConvertError
// "'<text>' is not a valid floating point value" for malformed or overflowing
// texts; an accepted value is always finite. It is the grammar below followed
// by the rounding below, so a reader of exact values can share the grammar.
long double CoefficientFromText(std::u16string_view text, char16_t separator);

// What a text says by the coefficient rule's grammar, before any rounding:
// ±(the digits of whole, then those of fraction) × 10^(exponent − fraction's
// length). The views point into the text that was read.
struct CoefficientParts {
    bool negative = false;
    std::u16string_view whole;    // the digits before the separator
    std::u16string_view fraction; // the digits after it
    int exponent = 0;             // as written, at most 4999 in magnitude
};

// The coefficient rule's grammar alone; empty when the text is malformed or
// its exponent too large.
std::optional<CoefficientParts> CoefficientGrammar(std::u16string_view text, char16_t separator);

// The coefficient rule's rounding of parts to an extended value; empty when a
// step overflows (the digits alone, or a scaling).
std::optional<long double> CoefficientRounding(const CoefficientParts &parts);

// Result format: half away from zero to 4 decimals and at most 6 significant
// digits, judged on the 18-digit decimal of the value; exponent layout from
// 10^6 on. Never fails.
std::u16string ResultText(long double value, char16_t separator);

// Full text: 21 significant digits, enough to name every extended value
// uniquely, as in -1.23456789012345678901E-5; correctly rounded, so it reads
// back to the identical value. "INF", "-INF" and "NAN" for the rest.
std::u16string FullText(long double value, char16_t separator);

// Six-digit text, for the values of a solve's working: rounded to nearest
// (ties to even) at six significant digits, trailing zeros dropped, laid out
// as C's %g lays them out (fixed from 10^-4 up to 10^6, exponent form
// outside) but with the separator given and the exponent written as the
// result texts write it: "E", then the power with "-" only when negative.
// 0.8 gives 0.8, 1/3 gives 0.333333, 1234567 gives 1.23457E6, 0.0000123456
// gives 1.23456E-5. Zero of either sign gives 0; "INF", "-INF" and "NAN" for
// the rest.
std::u16string SixDigitText(long double value, char16_t separator);

// Integer text: plain decimal digits, "-" before a negative value.
std::u16string IntegerText(int value);

// Estimate text, for figures such as a condition number: two significant
// digits, rounded to nearest (ties to even), in the exponent form of the
// result texts: the first digit, the separator and the second digit unless
// it is 0, "E", the power of ten with "-" only when negative. 1500 gives
// 1.5E3, 9950 gives 1E4, 2.1·10^-20 gives 2.1E-20. Zero gives 0, an infinity
// ∞ (after "-" when negative), a NaN "—".
std::u16string EstimateText(long double value, char16_t separator);
