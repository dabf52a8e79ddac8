#include "PowersOfTen.h"

#include <cstdio>
#include <cstdlib>

namespace {

// glibc's strtold is correctly rounded; "1e<n>" holds no locale-dependent
// character, so the C locale in force does not matter.
long double NearestPowerOfTen(int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "1e%d", n);
    return std::strtold(text, nullptr);
}

PowersOfTen Build()
{
    PowersOfTen table{};
    for (int a = 0; a < 32; ++a)
        table.Units[a] = NearestPowerOfTen(a);
    for (int b = 0; b < 16; ++b)
        table.Thirtytwos[b] = NearestPowerOfTen(32 * b);
    for (int c = 0; c < 10; ++c)
        table.Fivetwelves[c] = NearestPowerOfTen(512 * c);
    return table;
}

} // namespace

const PowersOfTen &PowerTable()
{
    static const PowersOfTen table = Build();
    return table;
}
