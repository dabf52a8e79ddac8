#include "NumberText.h"

#include "Exceptions.h"
#include "PowersOfTen.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int HexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

std::size_t SkipBlanks(std::u16string_view text, std::size_t i)
{
    while (i < text.size() && text[i] == u' ')
        ++i;
    return i;
}

[[noreturn]] void RejectInteger(std::u16string_view text)
{
    throw EConvertError(u"'" + std::u16string(text) + u"' is not a valid integer value");
}

[[noreturn]] void RejectFloat(std::u16string_view text)
{
    throw EConvertError(u"'" + std::u16string(text) + u"' is not a valid floating point value");
}

// Hexadecimal digits from i to the end as a 32-bit two's-complement pattern.
bool ReadHex(std::u16string_view text, std::size_t i, int &value)
{
    if (i == text.size())
        return false;
    std::uint32_t bits = 0;
    int significant = 0;
    for (; i < text.size(); ++i) {
        const int d = HexDigitValue(text[i]);
        if (d < 0)
            return false;
        if (significant > 0 || d != 0) {
            if (++significant > 8)
                return false;
        }
        bits = (bits << 4) | std::uint32_t(d);
    }
    value = static_cast<int>(bits);
    return true;
}

// Optionally signed decimal digits from i to the end, within the 32-bit range.
bool ReadDecimal(std::u16string_view text, std::size_t i, int &value)
{
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return false;
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i]))
            return false;
        magnitude = magnitude * 10 + (text[i] - u'0');
        if (magnitude > limit)
            return false;
    }
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

std::size_t HexPrefixLength(std::u16string_view text, std::size_t i)
{
    if (i < text.size() && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X'))
        return 1;
    if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X'))
        return 2;
    return 0;
}

// The digits of the mantissa, accumulated with a rounding after every step.
struct Mantissa {
    long double value = 0;
    std::int64_t fractionDigits = 0;
};

constexpr int MaxExponent = 4999;

} // namespace

int OrderFromText(std::u16string_view text)
{
    const std::size_t start = SkipBlanks(text, 0);
    const std::size_t prefix = HexPrefixLength(text, start);
    int value = 0;
    const bool ok = prefix ? ReadHex(text, start + prefix, value) : ReadDecimal(text, start, value);
    if (!ok)
        RejectInteger(text);
    return value;
}

long double CoefficientFromText(std::u16string_view text, char16_t separator)
{
    const std::size_t n = text.size();
    std::size_t i = SkipBlanks(text, 0);

    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    Mantissa m;
    bool inFraction = false;
    const std::size_t mantissaStart = i;
    for (; i < n; ++i) {
        const char16_t c = text[i];
        if (IsDigit(c)) {
            m.value = m.value * 10;
            m.value = m.value + (c - u'0');
            if (std::isinf(m.value))
                RejectFloat(text);
            m.fractionDigits += inFraction;
        } else if (c == separator && !inFraction) {
            inFraction = true;
        } else {
            break;
        }
    }
    if (i == mantissaStart)
        RejectFloat(text);

    std::int64_t exponent = 0;
    if (i < n && (text[i] == u'E' || text[i] == u'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ++i;
        }
        for (; i < n && IsDigit(text[i]); ++i) {
            exponent = exponent * 10 + (text[i] - u'0');
            if (exponent > MaxExponent)
                RejectFloat(text);
        }
        if (negativeExponent)
            exponent = -exponent;
    }

    if (SkipBlanks(text, i) != n)
        RejectFloat(text);

    long double value = m.value;
    const std::int64_t e = exponent - m.fractionDigits;
    if (e <= -5120) {
        value = 0;
    } else if (e != 0) {
        const int k = static_cast<int>(e < 0 ? -e : e);
        const PowersOfTen &powers = PowerTable();
        for (long double factor :
             {powers.Units[k % 32], powers.Thirtytwos[(k / 32) % 16], powers.Fivetwelves[k / 512]}) {
            value = e > 0 ? value * factor : value / factor;
            if (std::isinf(value))
                RejectFloat(text);
        }
    }
    return negative ? -value : value;
}

std::u16string IntegerText(int value)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::u16string(digits, end);
}

std::u16string ResultText(long double value, char16_t separator)
{
    if (std::isnan(value))
        return u"NAN";
    if (std::isinf(value))
        return value < 0 ? u"-INF" : u"INF";
    const std::u16string zeroText{u'0', separator, u'0', u'0', u'0', u'0'};
    if (value == 0 || std::fpclassify(value) == FP_SUBNORMAL)
        return zeroText;

    // |value| ≈ 0.d1…d18 × 10^E, correctly rounded; "d.ddd…de±x" has E = x + 1.
    constexpr int Significant = 18;
    char sci[48];
    const auto sciEnd = std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific,
                                      Significant - 1).ptr;
    char digits[Significant];
    digits[0] = sci[0];
    for (int p = 1; p < Significant; ++p)
        digits[p] = sci[p + 1];
    int E = 1;
    std::from_chars(sci + Significant + 2 + (sci[Significant + 2] == '+'), sciEnd, E);
    E += 1;

    const int k = E + 4;
    if (k < 0)
        return zeroText;
    const int n = k < 6 ? k : 6;
    int count = n;
    if (digits[n] >= '5') {
        int p = n - 1;
        while (p >= 0 && digits[p] == '9')
            --p;
        if (p < 0) {
            digits[0] = '1';
            count = 1;
            ++E;
        } else {
            ++digits[p];
            count = p + 1;
        }
    }
    while (count > 0 && digits[count - 1] == '0')
        --count;
    if (count == 0)
        return zeroText;

    auto digitAt = [&](int p) { return char16_t(p < count ? digits[p] : '0'); };
    std::u16string text;
    if (value < 0)
        text += u'-';
    if (E >= 7) {
        text += char16_t(digits[0]);
        if (count > 1) {
            text += separator;
            for (int p = 1; p < count; ++p)
                text += char16_t(digits[p]);
        }
        text += u'E';
        text += IntegerText(E - 1);
        return text;
    }
    if (E <= 0) {
        text += u'0';
    } else {
        for (int p = 0; p < E; ++p)
            text += digitAt(p);
    }
    text += separator;
    const int leadingZeros = E < 0 ? (-E < 4 ? -E : 4) : 0;
    text.append(leadingZeros, u'0');
    const int first = E > 0 ? E : 0;
    for (int p = 0; p < 4 - leadingZeros; ++p)
        text += digitAt(first + p);
    return text;
}
