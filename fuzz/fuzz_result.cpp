#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The C++ library's own rounding to six digits, in %g's layout with the
// exponent written as «Ход решения» writes it.
std::u16string LibrarySixDigits(long double value)
{
    char printed[48];
    const char *end = std::to_chars(printed, printed + sizeof printed, value, std::chars_format::general, 6).ptr;
    std::string text(printed, std::size_t(end - printed));
    const std::size_t e = text.find('e');
    if (e != std::string::npos)
        text = text.substr(0, e) + 'E' + (text[e + 1] == '-' ? "-" : "") + std::to_string(std::stoi(text.substr(e + 2)));
    if (text == "-0")
        text = "0";
    return {text.begin(), text.end()};
}

} // namespace

// Any 80-bit pattern, invalid encodings included, gives a text of at most 13
// characters that uses no separator other than the one passed in; a finite
// value's six-digit text is the library's.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 11)
        return 0;
    long double value = 0;
    std::memcpy(&value, data, 10);
    const char16_t separator = (data[10] & 1) ? u',' : u'.';
    const std::u16string text = ResultText(value, separator);
    if (text.empty() || text.size() > 13)
        std::abort();
    for (char16_t c : text)
        if (!(c >= u'0' && c <= u'9') && c != separator && c != u'-' && c != u'E' && c != u'I' && c != u'N'
            && c != u'F' && c != u'A')
            std::abort();
    if (std::isfinite(value) && SixDigitText(value, u'.') != LibrarySixDigits(value))
        std::abort();
    return 0;
}
