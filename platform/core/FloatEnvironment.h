#pragma once

#include <cstdint>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384,
              "long double must be the x87 80-bit extended format");

// x87 control word: 64-bit significand, round to nearest even, every exception
// masked. Invalid operation, division by zero and overflow are detected by the
// code that computes (operands and results are tested), so no trap is armed and
// no flag is left behind to leak into later code.
inline constexpr std::uint16_t ExtendedControlWord = 0x037F;

// Empties the register stack, clears the exception flags and loads ExtendedControlWord.
void ResetFloatEnvironment();

std::uint16_t FloatControlWord();
