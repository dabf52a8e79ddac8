#pragma once

#include <string>
#include <string_view>

// The text a failure is shown with: its message, with a full stop appended
// unless the message is empty or its last character sorts at or below ".".
std::u16string BoxText(std::u16string_view message);
