#pragma once

#include <cstdint>
#include <cstring>

// Helpers that several suites share.

// Whether two extended values are the same 80 bits (so -0 differs from 0,
// and a NaN equals itself).
inline bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// Leaves the floating-point unit as no computation should find it: single
// precision, rounding toward zero, and a division-by-zero flag raised.
inline void DisturbFloatEnvironment()
{
    std::uint16_t single = 0x0C7F;
    asm volatile("fldcw %0" : : "m"(single));
    volatile long double zero = 0;
    volatile long double junk = 1 / zero;
    (void)junk;
}
