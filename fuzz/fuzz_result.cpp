#include "NumberText.h"

#include <cstdlib>
#include <cstring>

// Any 80-bit pattern, invalid encodings included, gives a text of at most 13
// characters that uses no separator other than the one passed in.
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
    return 0;
}
