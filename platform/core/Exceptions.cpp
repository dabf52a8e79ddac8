/*
 * Makes a failure's UTF-8 copy at construction, so that what() only has to return a pointer.
 */
#include "Exceptions.h"

#include "Utf8.h"

namespace {

// UTF-8 for what().
std::string ToUtf8(const std::u16string &text)
{
    std::string out;
    out.reserve(text.size());
    AppendUtf8(out, text);
    return out;
}

} // namespace

// message_ is declared first, so utf8_ converts the filled member.
Exception::Exception(std::u16string message) : message_(std::move(message)), utf8_(ToUtf8(message_)) {}
