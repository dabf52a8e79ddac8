#include "Exceptions.h"
#include "FuzzInput.h"
#include "NumberText.h"

#include <cstdlib>

// Every text is either an order, whose decimal text reads back as the same
// order, or the conversion failure naming the whole text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const FuzzInput input = DecodeFuzzInput(data, size);
    try {
        const int order = OrderFromText(input.text);
        if (OrderFromText(IntegerText(order)) != order)
            std::abort();
    } catch (const EConvertError &e) {
        if (e.Message() != u"'" + input.text + u"' is not a valid integer value")
            std::abort();
    }
    return 0;
}
