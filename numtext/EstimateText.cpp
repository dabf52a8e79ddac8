/*
 * Writes a value as a two-digit estimate such as 1.5E3. EstimateText settles NaN, the infinities
 * and zero of either sign first, because TwoDigits picks characters by fixed position and needs a
 * finite value.
 */
#include "NumberText.h"

#include <charconv>
#include <cmath>

namespace {

// Two significant digits of a finite non-zero value, see EstimateText.
std::u16string TwoDigits(long double value, char16_t separator)
{
    char sci[32]; // "-d.de-dddd"
    const auto end = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 1).ptr;
    const bool negative = sci[0] == '-';
    const char *digits = sci + negative; // "d.de±dd…"
    const char *exponent = digits + 4;
    int power = 0;
    // from_chars takes no leading plus, so it is stepped over; parsing also drops padding:
    // "1.5e+03" gives power 3.
    std::from_chars(exponent + (*exponent == '+'), end, power);

    std::u16string text;
    if (negative)
        text += '-';
    text += digits[0];
    if (digits[2] != '0') {
        text += separator;
        text += digits[2];
    }
    text += 'E';
    char powerText[8];
    text.append(powerText, std::to_chars(powerText, powerText + sizeof powerText, power).ptr);
    return text;
}

} // namespace

std::u16string EstimateText(long double value, char16_t separator)
{
    if (std::isnan(value))
        return u"—";
    if (std::isinf(value))
        return value < 0 ? u"-∞" : u"∞";
    if (value == 0)
        return u"0";
    return TwoDigits(value, separator);
}
