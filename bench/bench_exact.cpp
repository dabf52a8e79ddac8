#include "ExactSolve.h"
#include "ExactStepsDocument.h"
#include "ExactSystems.h"
#include "StepsText.h"

#include <flint/fmpq_mat.h>
#include <benchmark/benchmark.h>

#include <string>

namespace {

// Order n, ten significant digits with exponents from −3 to 3, read once.
const ExactSystem &TenDigits(int n)
{
    static const ExactSystem order10 = ReadTexts(TenDigitSystem(10, 10, -3, 3, false));
    static const ExactSystem order30 = ReadTexts(TenDigitSystem(30, 30, -3, 3, false));
    return n == 10 ? order10 : order30;
}

void BM_ExactSolve(benchmark::State &state)
{
    const ExactSystem &system = TenDigits(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SolveExactly(system));
}

// The floor: FLINT's own rational solve of the same values, already in
// FLINT's form, giving FLINT's values rather than decimal texts.
void BM_FlintSolve(benchmark::State &state)
{
    const ExactSystem &system = TenDigits(int(state.range(0)));
    const int n = system.order;
    fmpq_mat_t a, b, x;
    fmpq_mat_init(a, n, n);
    fmpq_mat_init(b, n, 1);
    fmpq_mat_init(x, n, 1);
    auto set = [](fmpq *q, const DecimalValue &v) {
        std::string text = v.digits.empty() ? "0" : (v.negative ? "-" : "") + v.digits;
        if (!v.digits.empty() && v.exponent > 0)
            text += std::string(std::size_t(v.exponent), '0');
        if (!v.digits.empty() && v.exponent < 0)
            text += "/1" + std::string(std::size_t(-v.exponent), '0');
        fmpq_set_str(q, text.c_str(), 10);
        fmpq_canonicalise(q);
    };
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            set(fmpq_mat_entry(a, i, j), system.a[std::size_t(i) * n + j]);
        set(fmpq_mat_entry(b, i, 0), system.b[std::size_t(i)]);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(fmpq_mat_solve(x, a, b));
    fmpq_mat_clear(a);
    fmpq_mat_clear(b);
    fmpq_mat_clear(x);
}

// «Дроби» in «Ход решения»: the working in fractions, written out as the
// window shows it, for the same systems.
void BM_ExactStepsText(benchmark::State &state)
{
    const ExactSystem &system = TenDigits(int(state.range(0)));
    for (auto _ : state) {
        const StepsDocument document = MakeExactStepsDocument(system, u'.');
        std::vector<StepsTextRun> runs;
        benchmark::DoNotOptimize(StepsPlainText(document, &runs));
    }
}

} // namespace

BENCHMARK(BM_ExactSolve)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlintSolve)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactStepsText)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);
