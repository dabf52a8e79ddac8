/*
 * Sets and reads the x87 control word.
 */
#include "FloatEnvironment.h"

#include <cfenv>

void ResetFloatEnvironment()
{
    std::uint16_t cw = ExtendedControlWord;
    asm volatile("fninit\n\tfldcw %0" : : "m"(cw));
    // fninit leaves the SSE flags alone; this clears them too.
    std::feclearexcept(FE_ALL_EXCEPT);
}

std::uint16_t FloatControlWord()
{
    std::uint16_t cw = 0;
    asm volatile("fnstcw %0" : "=m"(cw));
    return cw;
}
