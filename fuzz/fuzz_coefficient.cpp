#include "Exceptions.h"
#include "FuzzInput.h"
#include "NumberText.h"

#include <cmath>
#include <cstdlib>

// Every text is either a finite value, whose display is at most 13
// characters, or the conversion failure naming the whole text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const FuzzInput input = DecodeFuzzInput(data, size);
    try {
        const long double value = CoefficientFromText(input.text, input.separator);
        if (!std::isfinite(value))
            std::abort();
        if (ResultText(value, input.separator).size() > 13)
            std::abort();
    } catch (const EConvertError &e) {
        if (e.Message() != u"'" + input.text + u"' is not a valid floating point value")
            std::abort();
    }
    return 0;
}
