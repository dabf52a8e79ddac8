#include "NumberText.h"

#include "PowersOfTen.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// |value| rounded to six significant digits, 100000 … 999999, and its power
// of ten E: |value| ≈ digits × 10^(E − 5).
struct SixDigits {
    std::uint32_t digits = 0;
    int E = 0;
};

// An extended value's 64-bit significand and its power of two: value =
// significand × 2^(power − 63). Read from its bits, which costs nothing,
// where the x87 conversions to integers each change the rounding mode.
struct Bits {
    std::uint64_t significand;
    int power;
    bool normal;
};

Bits BitsOf(long double value)
{
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::memcpy(&significand, &value, sizeof significand);
    std::memcpy(&signAndExponent, reinterpret_cast<const char *>(&value) + sizeof significand, sizeof signAndExponent);
    const int exponent = signAndExponent & 0x7FFF;
    return {significand, exponent - 16383, exponent != 0 && exponent != 0x7FFF};
}

// |value| × 10^k, for 0 ≤ |k| < 5120. Up to 10^27 the power is exact and
// the product rounds once. Beyond, the power is taken in three parts from
// the table, each the nearest extended value, and applied one by one
// towards the result, so that nothing overflows or underflows on the way:
// six roundings of less than 2^-64 each.
long double Scaled(long double magnitude, int k)
{
    const PowersOfTen &table = PowerTable();
    const int n = k < 0 ? -k : k;
    if (n <= 27)
        return k >= 0 ? magnitude * table.Units[n] : magnitude / table.Units[n];
    for (long double power : {table.Fivetwelves[n / 512], table.Thirtytwos[n % 512 / 32], table.Units[n % 32]})
        magnitude = k > 0 ? magnitude * power : magnitude / power;
    return magnitude;
}

// The quick way, for a record's thousands of values: |value| scaled by a
// power of ten is off by less than 2^-61 of the result (one rounding up to
// 10^27, six beyond), so below 10^6 by less than 10^-12; unless the scaled
// value lies within 10^-7 of a halfway point, its nearest integer is the
// exact one. Near a halfway point it gives up.
bool QuickSixDigits(long double magnitude, SixDigits &six)
{
    const Bits bits = BitsOf(magnitude);
    if (!bits.normal)
        return false;
    // About floor(log10 |value|), off by one at most; the loop settles it.
    int E = (bits.power * 1233) >> 12;
    long double scaled = 0;
    for (int tries = 0; tries < 3; ++tries) {
        const int k = 5 - E;
        if (k <= -5120 || k >= 5120)
            return false;
        scaled = Scaled(magnitude, k);
        if (scaled < 100000) {
            --E;
        } else if (scaled >= 1000000) {
            ++E;
        } else {
            break;
        }
    }
    if (scaled < 100000 || scaled >= 1000000)
        return false;
    // 2^16 < scaled < 2^20: the whole part and the fraction, in 64 bits each.
    const Bits s = BitsOf(scaled);
    const std::uint64_t whole = s.significand >> (63 - s.power);
    const std::uint64_t fraction = s.significand << (s.power + 1);
    constexpr std::uint64_t Half = std::uint64_t(1) << 63;
    constexpr std::uint64_t Doubt = std::uint64_t(1) << 40; // 6·10^-8 of a unit
    if ((fraction > Half ? fraction - Half : Half - fraction) < Doubt)
        return false;
    six.digits = std::uint32_t(whole) + (fraction > Half);
    six.E = E;
    if (six.digits == 1000000) {
        six.digits = 100000;
        ++six.E;
    }
    return true;
}

// The exact way: the C++ library's correctly rounded conversion.
SixDigits ExactSixDigits(long double magnitude)
{
    char printed[32]; // "d.ddddde±dddd"
    const char *end = std::to_chars(printed, printed + sizeof printed, magnitude, std::chars_format::scientific, 5).ptr;
    SixDigits six;
    six.digits = std::uint32_t(printed[0] - '0');
    for (int i = 2; i < 7; ++i)
        six.digits = six.digits * 10 + std::uint32_t(printed[i] - '0');
    const char *exponent = printed + 8; // after "d.ddddde"
    std::from_chars(exponent + (*exponent == '+'), end, six.E);
    return six;
}

} // namespace

std::u16string SixDigitText(long double value, char16_t separator)
{
    if (std::isnan(value))
        return u"NAN";
    if (std::isinf(value))
        return value < 0 ? u"-INF" : u"INF";
    if (value == 0)
        return u"0";

    const long double magnitude = std::fabs(value);
    SixDigits six;
    if (!QuickSixDigits(magnitude, six))
        six = ExactSixDigits(magnitude);
    char digits[6];
    for (int i = 5; i >= 0; --i, six.digits /= 10)
        digits[i] = char('0' + six.digits % 10);
    int count = 6;
    while (count > 1 && digits[count - 1] == '0')
        --count;

    // As %g lays it out: fixed from 10^-4 up to 10^6, exponent form outside.
    std::u16string text;
    text.reserve(16);
    if (value < 0)
        text += u'-';
    const int E = six.E;
    if (E >= -4 && E < 6) {
        if (E < 0) {
            text += u'0';
            text += separator;
            text.append(std::size_t(-E - 1), u'0');
            text.append(digits, digits + count);
        } else {
            text.append(digits, digits + E + 1);
            if (count > E + 1) {
                text += separator;
                text.append(digits + E + 1, digits + count);
            }
        }
        return text;
    }
    text += char16_t(digits[0]);
    if (count > 1) {
        text += separator;
        text.append(digits + 1, digits + count);
    }
    text += u'E';
    char power[8];
    text.append(power, std::to_chars(power, power + sizeof power, E).ptr);
    return text;
}
