/*
 * Turns typed texts into integers and extended values, and values back into display texts. Both
 * coefficient paths share one grammar, ReadParts, which hands each mantissa digit to a sink:
 * CoefficientFromText accumulates in that same pass, while CoefficientGrammar only splits the text
 * and leaves the arithmetic to CoefficientRounding. Scale then applies the exponent and the sign
 * for either path. For display, ResultText asks RoundExactly first and falls back on
 * RoundBy18Digits; both fill a Rounded, from which the layout is made.
 */
#include "NumberText.h"

#include "Exceptions.h"
#include "PowersOfTen.h"

#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale.h>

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
    // A prefix with nothing after it, such as "$", is refused rather than read as zero.
    if (i == text.size())
        return false;
    std::uint32_t bits = 0;
    int significant = 0;
    for (; i < text.size(); ++i) {
        const int d = HexDigitValue(text[i]);
        if (d < 0)
            return false;
        // Leading zeros do not count towards the eight digits, so "$00000000FF" is 255, while a
        // ninth significant digit would push bits out of the pattern. "$FFFFFFFF" fills all 32
        // bits and gives -1.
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
    // The negative side reaches one further, so "-2147483648" is read and "2147483648" is not.
    // Testing after every digit also keeps the 64-bit magnitude from overflowing on long texts.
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

// Zero means decimal. A sign is not looked for here, so "-$5" goes to ReadDecimal, which refuses
// the "$"; "$-5" fails in ReadHex.
std::size_t HexPrefixLength(std::u16string_view text, std::size_t i)
{
    if (i < text.size() && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X'))
        return 1;
    if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X'))
        return 2;
    return 0;
}

constexpr int MaxExponent = 4999;

// A positive value rounded for display: 0.digits × 10^E, count digits, no
// trailing zeros; count 0 means the value shows as zero.
struct Rounded {
    char digits[20];
    int count = 0;
    int E = 0;
};

// |value| ≈ 0.d1…d18 × 10^E, correctly rounded, then rounded half up to
// min(E + 4, 6) digits.
Rounded RoundBy18Digits(long double magnitude)
{
    constexpr int Significant = 18;
    char sci[48];
    const auto sciEnd =
        std::to_chars(sci, sci + sizeof sci, magnitude, std::chars_format::scientific, Significant - 1).ptr;
    Rounded r;
    r.digits[0] = sci[0];
    for (int p = 1; p < Significant; ++p)
        r.digits[p] = sci[p + 1];
    const char *exponent = sci + Significant + 2; // after "d.ddd…de"
    std::from_chars(exponent + (*exponent == '+'), sciEnd, r.E);
    // The printed form has one digit before the point and Rounded has none: 1.5e3 becomes 0.15 ×
    // 10^4.
    r.E += 1;

    // k counts the digits down to the fourth decimal. Below 0 the value is under 10^-5 and shows
    // as zero. At 0 no digit is kept, but the first one can still round up: 0.00005 has E = -4 and
    // becomes digit 1 with E = -3, which is 0.0001.
    const int k = r.E + 4;
    if (k < 0)
        return r;
    const int n = k < 6 ? k : 6;
    r.count = n;
    if (r.digits[n] >= '5') {
        int p = n - 1;
        while (p >= 0 && r.digits[p] == '9')
            --p;
        // Every kept digit was 9, or none was kept, so the carry makes a new leading 1: 999999.5
        // turns into 0.1 × 10^7.
        if (p < 0) {
            r.digits[0] = '1';
            r.count = 1;
            ++r.E;
        } else {
            ++r.digits[p];
            r.count = p + 1;
        }
    }
    while (r.count > 0 && r.digits[r.count - 1] == '0')
        --r.count;
    return r;
}

// The same rounding by exact integer arithmetic, for magnitudes below 10^6.
// The 18-digit decimal differs from the value by less than 5·10^-13 of the
// last shown unit, so unless the value lies that close to a halfway point the
// exact decision is the 18-digit one; near a halfway point it gives up.
bool RoundExactly(long double magnitude, Rounded &r)
{
    using u128 = unsigned __int128;
    if (magnitude >= 1e6L)
        return false;
    r.count = 0;
    if (magnitude < 0x1p-17L) // below 10^-5: shows as zero
        return true;

    // magnitude = m × 2^-s, 44 ≤ s ≤ 80
    const int s = 63 - std::ilogb(magnitude);
    // The shift brings the whole 64-bit significand above the binary point, so m is exact and the
    // top bit is set; what follows is integer arithmetic on m / 2^s.
    const std::uint64_t m = static_cast<std::uint64_t>(std::ldexp(magnitude, s));
    const u128 one = u128(1) << s;

    // 10^(E-1) ≤ magnitude < 10^E
    int E = 1;
    if (magnitude >= 1) {
        for (long double power = 10; magnitude >= power; power *= 10)
            ++E;
    } else {
        u128 scaled = m;
        do {
            scaled *= 10;
            --E;
        } while (scaled < one);
        // Below 10^-5 the value is less than half of the last decimal, 0.0001, so it cannot round
        // up and count stays 0.
        if (E < -4)
            return true;
    }

    // The tighter of two limits, six significant digits or four decimals: 123.456 has E = 3 and
    // gets 3 decimals, 1.5 has E = 1 and gets 4. The product stays far below 128 bits, as m is
    // under 2^64 and the factor at most 10^4.
    int decimals = 6 - E < 4 ? 6 - E : 4;
    u128 shifted = m;
    for (int i = 0; i < decimals; ++i)
        shifted *= 10;
    const u128 fraction = shifted & (one - 1);
    const u128 half = one >> 1;
    const u128 distance = fraction > half ? fraction - half : half - fraction;
    if (distance <= (one >> 39) + 1)
        return false;

    const std::uint64_t units = static_cast<std::uint64_t>(shifted >> s) + (fraction > half);
    // Must come before the loop that strips zeros, which relies on meeting a non-zero digit to
    // stop.
    if (units == 0)
        return true;
    const int length = int(std::to_chars(r.digits, r.digits + sizeof r.digits, units).ptr - r.digits);
    // Taking E from the length of the rounded number absorbs a carry: 99.99996 gives 1000000 units
    // at 4 decimals, so E = 7 - 4 = 3 and the value shows as 100.
    r.E = length - decimals;
    r.count = length;
    while (r.digits[r.count - 1] == '0')
        --r.count;
    return true;
}

} // namespace

// Only leading blanks are skipped, so "12 " is refused, unlike a coefficient with trailing blanks.
// The message quotes the text as passed in, blanks included.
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

namespace {

// The digits without the separator, accumulated with a rounding after every
// step; false once they overflow.
[[gnu::always_inline]] inline bool AccumulateDigit(long double &value, char16_t digit)
{
    value = value * 10;
    value = value + (digit - u'0');
    return !std::isinf(value);
}

// The grammar, handing each mantissa digit to `digit` as it passes, so that
// the coefficient rule reads a text in one pass; false when the text is
// malformed or `digit` refuses.
template <typename DigitSink>
[[gnu::always_inline]] inline bool ReadParts(std::u16string_view text, char16_t separator, CoefficientParts &parts,
                                             DigitSink digit)
{
    const std::size_t n = text.size();
    std::size_t i = SkipBlanks(text, 0);

    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        parts.negative = text[i] == u'-';
        ++i;
    }

    const std::size_t wholeStart = i;
    for (; i < n && IsDigit(text[i]); ++i) {
        if (!digit(text[i]))
            return false;
    }
    parts.whole = text.substr(wholeStart, i - wholeStart);
    if (i < n && text[i] == separator) {
        const std::size_t fractionStart = ++i;
        for (; i < n && IsDigit(text[i]); ++i) {
            if (!digit(text[i]))
                return false;
        }
        parts.fraction = text.substr(fractionStart, i - fractionStart);
    }
    // Nothing was read after the sign. A lone separator has moved i on, so it passes and counts as
    // zero.
    if (i == wholeStart)
        return false;

    if (i < n && (text[i] == u'E' || text[i] == u'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ++i;
        }
        int exponent = 0;
        for (; i < n && IsDigit(text[i]); ++i) {
            // The limit is tested per digit, so the int never exceeds 49999 however long the text
            // is. An "E" with no digits after it leaves the exponent 0.
            exponent = exponent * 10 + (text[i] - u'0');
            if (exponent > MaxExponent)
                return false;
        }
        parts.exponent = negativeExponent ? -exponent : exponent;
    }
    // Whatever stopped the scan, such as a second separator or a letter, leaves i short of the end
    // and fails here.
    return SkipBlanks(text, i) == n;
}

// The accumulated digits scaled by the parts' exponent and signed; false
// when a scaling overflows.
[[gnu::always_inline]] inline bool Scale(const CoefficientParts &parts, long double value, long double &result)
{
    // Fraction digits were accumulated as whole ones, so their count is taken off: "12.5E3" is 125
    // × 10^(3 - 1). The cut at -5120 also keeps k / 512 within the ten entries of Fivetwelves.
    const std::int64_t e = parts.exponent - static_cast<std::int64_t>(parts.fraction.size());
    if (e <= -5120) {
        value = 0;
    } else if (e != 0) {
        const int k = static_cast<int>(e < 0 ? -e : e);
        const PowersOfTen &powers = PowerTable();
        // For k = 1000 the factors are 10^8, 10^480 and 10^512. Their order decides the roundings
        // and so the last bits of the result. Negative exponents divide, because powers up to
        // 10^27 are exact in this format and their reciprocals are not.
        for (long double factor :
             {powers.Units[k % 32], powers.Thirtytwos[(k / 32) % 16], powers.Fivetwelves[k / 512]}) {
            value = e > 0 ? value * factor : value / factor;
            if (std::isinf(value))
                return false;
        }
    }
    // The sign comes last, so "-0" gives a negative zero.
    result = parts.negative ? -value : value;
    return true;
}

} // namespace

std::optional<CoefficientParts> CoefficientGrammar(std::u16string_view text, char16_t separator)
{
    CoefficientParts parts;
    // The sink accepts every digit, so a mantissa too long for the format still passes here and is
    // refused only by CoefficientRounding.
    if (!ReadParts(text, separator, parts, [](char16_t) { return true; }))
        return std::nullopt;
    return parts;
}

// Feeds the digits in the order ReadParts does, through the same two steps, which is what makes
// the result bit-identical to that of CoefficientFromText. A change to one path has to be made in
// both.
std::optional<long double> CoefficientRounding(const CoefficientParts &parts)
{
    long double digits = 0;
    for (std::u16string_view part : {parts.whole, parts.fraction}) {
        for (const char16_t c : part) {
            if (!AccumulateDigit(digits, c))
                return std::nullopt;
        }
    }
    long double value;
    if (!Scale(parts, digits, value))
        return std::nullopt;
    return value;
}

long double CoefficientFromText(std::u16string_view text, char16_t separator)
{
    CoefficientParts parts;
    long double digits = 0;
    long double value;
    // value is set only when Scale succeeds, and RejectFloat does not return, so the return below
    // never sees it unset.
    if (!ReadParts(text, separator, parts, [&digits](char16_t c) { return AccumulateDigit(digits, c); })
        || !Scale(parts, digits, value))
        RejectFloat(text);
    return value;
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

    Rounded r;
    const long double magnitude = std::fabs(value);
    if (magnitude >= std::numeric_limits<long double>::min() && !RoundExactly(magnitude, r))
        r = RoundBy18Digits(magnitude);
    // Returned before any sign is written, so a small negative value shows as plain zero.
    if (r.count == 0) // zero, subnormal, or rounded away
        return {u'0', separator, u'0', u'0', u'0', u'0'};

    char16_t text[16];
    int length = 0;
    if (value < 0)
        text[length++] = u'-';
    // E is judged after rounding, so 999999.5 already takes the exponent layout and shows as 1E6.
    // The longest text, such as "-1.23456E4932", has 13 characters.
    if (r.E >= 7) {
        text[length++] = char16_t(r.digits[0]);
        if (r.count > 1) {
            text[length++] = separator;
            for (int p = 1; p < r.count; ++p)
                text[length++] = char16_t(r.digits[p]);
        }
        text[length++] = u'E';
        char exponent[8];
        const char *end = std::to_chars(exponent, exponent + sizeof exponent, r.E - 1).ptr;
        for (const char *c = exponent; c != end; ++c)
            text[length++] = char16_t(*c);
        return std::u16string(text, length);
    }

    // Stripped zeros come back here to fill four decimals: digits 12345 with E = 4 give
    // "1234.5000".
    auto digitAt = [&](int p) { return char16_t(p < r.count ? r.digits[p] : '0'); };
    if (r.E <= 0)
        text[length++] = u'0';
    for (int p = 0; p < r.E; ++p)
        text[length++] = digitAt(p);
    text[length++] = separator;
    // A negative E is the number of zeros between the separator and the first digit: digits 12
    // with E = -2 give "0.0012".
    const int leadingZeros = r.E < 0 ? (-r.E < 4 ? -r.E : 4) : 0;
    for (int p = 0; p < leadingZeros; ++p)
        text[length++] = u'0';
    const int first = r.E > 0 ? r.E : 0;
    for (int p = 0; p < 4 - leadingZeros; ++p)
        text[length++] = digitAt(first + p);
    return std::u16string(text, length);
}

std::u16string FullText(long double value, char16_t separator)
{
    if (std::isnan(value))
        return u"NAN";
    if (std::isinf(value))
        return value < 0 ? u"-INF" : u"INF";

    // The C library rounds exactly; only its decimal point would follow the
    // process's locale, so it runs under "C" for this one call.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    // uselocale changes the calling thread only; the previous locale must be put back straight
    // after the print.
    const locale_t previous = uselocale(cLocale);
    char digits[48];
    const int length = std::snprintf(digits, sizeof digits, "%.20Le", value);
    uselocale(previous);

    // d.ddddddddddddddddddddde±XX → d<separator>…E[-]X
    std::u16string text;
    const std::string_view printed(digits, std::size_t(length));
    const std::size_t e = printed.find('e');
    for (char c : printed.substr(0, e))
        text += c == '.' ? separator : char16_t(c);
    text += u'E';
    // Reading the exponent as a number and printing it again drops the plus and the padding:
    // "e-05" becomes "E-5".
    int exponent = 0;
    const char *first = printed.data() + e + 1;
    if (*first == '+')
        ++first;
    std::from_chars(first, printed.data() + printed.size(), exponent);
    for (char c : std::to_string(exponent))
        text += char16_t(c);
    return text;
}
