#pragma once

#include "ExactSolve.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Systems as texts, for the exact engine's suites and benchmarks.
struct SystemTextTable {
    int order = 0;
    std::vector<std::u16string> a; // row after row
    std::vector<std::u16string> b;
};

inline ExactSystem ReadTexts(const SystemTextTable &t, char16_t separator = u'.')
{
    return ReadExactSystem(
        t.order, [&](int i, int j) { return t.a[std::size_t(i - 1) * t.order + (j - 1)]; },
        [&](int i) { return t.b[std::size_t(i - 1)]; }, separator);
}

// Entries of ten significant digits, ±d.dddddddddE<e>, with e drawn from
// [low, high]; when bothSigns, e's sign is drawn too, so a row mixes
// magnitudes near 10^high and 10^-high.
inline SystemTextTable TenDigitSystem(int order, std::uint64_t seed, int low, int high, bool bothSigns)
{
    std::mt19937_64 random(seed);
    auto text = [&] {
        std::string t = random() % 2 ? "-" : "";
        t += char('1' + random() % 9);
        t += '.';
        for (int i = 0; i < 9; ++i)
            t += char('0' + random() % 10);
        const int e = low + int(random() % std::uint64_t(high - low + 1));
        t += 'E';
        t += std::to_string(bothSigns && random() % 2 ? -e : e);
        return std::u16string(t.begin(), t.end());
    };
    SystemTextTable s;
    s.order = order;
    for (int i = 0; i < order * order; ++i)
        s.a.push_back(text());
    for (int i = 0; i < order; ++i)
        s.b.push_back(text());
    return s;
}
