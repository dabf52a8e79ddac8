#include "NumberText.h"

#include <charconv>
#include <cmath>

std::u16string SixDigitText(long double value, char16_t separator)
{
    if (std::isnan(value))
        return u"NAN";
    if (std::isinf(value))
        return value < 0 ? u"-INF" : u"INF";
    if (value == 0)
        return u"0";

    // The general form rounds exactly and drops trailing zeros; only its
    // decimal point and exponent are rewritten.
    char printed[32]; // "-d.ddddde-dddd"
    const char *end = std::to_chars(printed, printed + sizeof printed, value, std::chars_format::general, 6).ptr;
    std::u16string text;
    const char *c = printed;
    for (; c != end && *c != 'e'; ++c)
        text += *c == '.' ? separator : char16_t(*c);
    if (c == end)
        return text;
    text += u'E';
    ++c;
    if (*c == '-')
        text += *c;
    if (*c == '-' || *c == '+')
        ++c;
    while (c + 1 != end && *c == '0')
        ++c;
    text.append(c, end);
    return text;
}
