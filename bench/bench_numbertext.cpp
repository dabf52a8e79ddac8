/*
 * Times the conversions between numbers and text, two of them beside the C library call that does
 * comparable work. Each such pair walks the same list of ten items, so their times can be divided
 * directly. One iteration covers a whole list, not a single conversion.
 */
#include "NumberText.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> &TypicalTexts()
{
    static const std::vector<std::string> texts{"3.14159", "-12.5", "1e-3", "42", "0.000123", "123456.789",
                                                "-7", "2.5E+2", "100", "0.3333333333"};
    return texts;
}

const std::vector<long double> &TypicalValues()
{
    // Some values sit at a rounding edge for four decimals, such as 0.00005 between 0.0000 and
    // 0.0001.
    static const std::vector<long double> values{0.8L, 1.4L, -2.0L / 3.0L, 3.14159265L, 12.34565L,
                                                 -1234.5678L, 0.00005L, 99999.95L, 1.0L / 7.0L, 42.0L};
    return values;
}

void BM_CoefficientFromText(benchmark::State &state)
{
    // Widened before the loop so that only the parsing is timed; copying char by char suffices
    // because the texts are plain ASCII.
    std::vector<std::u16string> texts;
    for (const std::string &t : TypicalTexts())
        texts.emplace_back(t.begin(), t.end());
    for (auto _ : state)
        for (const std::u16string &t : texts)
            benchmark::DoNotOptimize(CoefficientFromText(t, u'.'));
}

void BM_strtold(benchmark::State &state)
{
    for (auto _ : state)
        for (const std::string &t : TypicalTexts())
            benchmark::DoNotOptimize(std::strtold(t.c_str(), nullptr));
}

void BM_ResultText(benchmark::State &state)
{
    for (auto _ : state)
        for (long double v : TypicalValues())
            benchmark::DoNotOptimize(ResultText(v, u'.'));
}

void BM_snprintf(benchmark::State &state)
{
    char text[64];
    for (auto _ : state)
        for (long double v : TypicalValues()) {
            std::snprintf(text, sizeof text, "%.4Lf", v);
            benchmark::DoNotOptimize(text);
        }
}

// The six-digit texts of «Ход решения», for values as a record holds them
// (random in ±1) scaled by 10^(±range(0)): the powers of ten are exact up to
// 10^27 and rounded beyond.
void BM_SixDigitText(benchmark::State &state)
{
    // The fixed seed gives every run the same values, so times stay comparable.
    std::mt19937_64 random(6);
    std::uniform_real_distribution<double> entry(-1, 1);
    std::vector<long double> values;
    for (const char *power : {"1e", "1e-"}) {
        // Argument 20 gives 1e20 and then 1e-20, with 32 values for each. The power is read by
        // strtold because 1e4000 is beyond the range of double.
        const long double scale = std::strtold((power + std::to_string(state.range(0))).c_str(), nullptr);
        for (int i = 0; i < 32; ++i)
            values.push_back(entry(random) * scale);
    }
    for (auto _ : state)
        for (long double v : values)
            benchmark::DoNotOptimize(SixDigitText(v, u'.'));
}

} // namespace

// At 300 the scale would still fit a double; 4000 needs the wider exponent of long double.
BENCHMARK(BM_SixDigitText)->Arg(0)->Arg(20)->Arg(300)->Arg(4000);
BENCHMARK(BM_CoefficientFromText);
BENCHMARK(BM_strtold);
BENCHMARK(BM_ResultText);
BENCHMARK(BM_snprintf);
