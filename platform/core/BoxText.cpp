/*
 * Punctuates a failure message for display: "Done!" stays as it is, "Why?" becomes "Why?.".
 */
#include "BoxText.h"

std::u16string BoxText(std::u16string_view message)
{
    std::u16string text(message);
    if (!text.empty() && text.back() > u'.')
        text += u'.';
    return text;
}
