#pragma once

#include "ExactSolve.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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

// A Hilbert-like system of order n: a_ij is 1/(i + j − 1) cut after 30
// decimals and b_i the exact sum of row i, so that X is all ones.
inline SystemTextTable HilbertLike(int n)
{
    using u128 = unsigned __int128;
    u128 scale = 1;
    for (int i = 0; i < 30; ++i)
        scale *= 10;
    auto text = [&](u128 scaled) { // scaled × 10^-30
        std::string fraction;
        for (int i = 0; i < 30; ++i, scaled /= 10)
            fraction.insert(fraction.begin(), char('0' + int(scaled % 10)));
        std::string whole;
        do {
            whole.insert(whole.begin(), char('0' + int(scaled % 10)));
            scaled /= 10;
        } while (scaled);
        const std::string t = whole + "." + fraction;
        return std::u16string(t.begin(), t.end());
    };
    SystemTextTable t;
    t.order = n;
    for (int i = 1; i <= n; ++i) {
        u128 sum = 0;
        for (int j = 1; j <= n; ++j) {
            const u128 entry = scale / u128(i + j - 1);
            sum += entry;
            t.a.push_back(text(entry));
        }
        t.b.push_back(text(sum));
    }
    return t;
}

// A system of integers with an integral solution: x_i in −10 … 10 (written
// into x), a_ij in −1000 … 1000 and b_i the exact sum of a_ij·x_j.
inline SystemTextTable IntegralSolutionSystem(int order, std::vector<long double> &x)
{
    std::mt19937_64 random(static_cast<std::uint64_t>(order));
    auto u16 = [](long long v) {
        const std::string t = std::to_string(v);
        return std::u16string(t.begin(), t.end());
    };
    SystemTextTable t;
    t.order = order;
    x.assign(std::size_t(order), 0.0L);
    for (int i = 0; i < order; ++i)
        x[i] = static_cast<long double>(int(random() % 21) - 10);
    for (int i = 0; i < order; ++i) {
        long long sum = 0;
        for (int j = 0; j < order; ++j) {
            const int a = int(random() % 2001) - 1000;
            sum += a * (long long)x[j];
            t.a.push_back(u16(a));
        }
        t.b.push_back(u16(sum));
    }
    return t;
}

// ‖values − x‖∞ / ‖x‖∞ in extended arithmetic, for x of integers that the
// values come near: each difference is then exact.
inline long double RelativeErrorNearIntegers(const std::vector<long double> &values, const std::vector<long double> &x)
{
    long double largestDifference = 0, largestValue = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        largestDifference = std::max(largestDifference, std::fabs(values[i] - x[i]));
        largestValue = std::max(largestValue, std::fabs(x[i]));
    }
    return largestDifference / largestValue;
}

// A positive value to two significant digits as the status line writes its
// figures: "3.1E-19", "1E4" (no trailing zero), "0" for zero. Rounding the
// extended quotient cannot move its first two digits unless it lies within
// 10^-17 of a tie.
inline std::string TwoDigitsOf(long double value, char separator = '.')
{
    if (value == 0)
        return "0";
    char sci[40];
    const auto end = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 1).ptr;
    const std::string printed(sci, end); // d.de±xx
    std::string text(1, printed[0]);
    if (printed[2] != '0') {
        text += separator;
        text += printed[2];
    }
    const int exponent = std::stoi(printed.substr(4));
    return text + "E" + std::to_string(exponent);
}
