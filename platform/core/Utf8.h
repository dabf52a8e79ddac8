#pragma once

#include <string>
#include <string_view>

// Appends text as UTF-8; an unpaired surrogate (possible in typed text)
// becomes U+FFFD.
void AppendUtf8(std::string &out, std::u16string_view text);
