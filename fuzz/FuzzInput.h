#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The first byte picks the separator and how the rest becomes UTF-16: one
// byte a character (so digits, signs and blanks are easy to reach), or
// little-endian pairs (any code unit, lone surrogates included).
struct FuzzInput {
    char16_t separator;
    std::u16string text;
};

inline FuzzInput DecodeFuzzInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input{u'.', {}};
    if (size == 0)
        return input;
    const std::uint8_t mode = data[0];
    input.separator = (mode & 2) ? u',' : u'.';
    ++data;
    --size;
    if (mode & 1) {
        for (std::size_t i = 0; i + 1 < size; i += 2)
            input.text += char16_t(data[i] | (data[i + 1] << 8));
    } else {
        input.text.assign(data, data + size);
    }
    return input;
}
