/*
 * Times the solving of a dense random system by the checked elimination, by a plain one without
 * checks and by Eigen's LU, and then the work around a solve: checking the solution and recording
 * the steps. Each benchmark takes the order n from its argument and builds its system before the
 * timed loop, so generating it is not measured. The system depends on n alone, which makes the
 * figures for one order comparable.
 */
#include "SolutionCheck.h"
#include "SolveStatusText.h"
#include "SolveRecord.h"
#include "biblio.h"

#include <Eigen/Dense>
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <utility>

namespace {

struct System {
    TMatrix A;
    TVector B;
};

// The order is also the seed, so equal n gives equal systems. Indices run from 1 to n; row 0 and
// column 0 are not filled.
System RandomSystem(int n)
{
    std::mt19937_64 random(n);
    std::uniform_real_distribution<double> entry(-1, 1);
    System s;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j)
            s.A[i][j] = entry(random);
        s.B[i] = entry(random);
    }
    return s;
}

// The same elimination with no failure checks: the floor for the checked one,
// called like it (not inlined, arguments copied).
[[gnu::noinline]] void PlainGauss(TMatrix a, TVector b, int n, TVector &x)
{
    for (int k = 1; k <= n - 1; ++k) {
        int p = k;
        for (int i = k + 1; i <= n; ++i)
            if (std::fabs(a[i][k]) > std::fabs(a[p][k]))
                p = i;
        // Columns left of k are already eliminated and not read again, so the exchange starts at
        // k.
        for (int j = k; j <= n; ++j)
            std::swap(a[k][j], a[p][j]);
        std::swap(b[k], b[p]);
        for (int i = k + 1; i <= n; ++i) {
            // Taken before the row changes, since j = k overwrites a[i][k]. With a pivot of 4 and
            // a[i][k] = 2, m is 0.5 and the entry becomes 2 - 0.5 * 4 = 0.
            const long double m = a[i][k] / a[k][k];
            b[i] = b[i] - m * b[k];
            for (int j = k; j <= n; ++j)
                a[i][j] = a[i][j] - m * a[k][j];
        }
    }
    x[n] = b[n] / a[n][n];
    // Runs upwards because x[i] needs x[i+1] to x[n] already known.
    for (int i = n - 1; i >= 1; --i) {
        long double s = 0;
        for (int j = i + 1; j <= n; ++j)
            s = s + a[i][j] * x[j];
        x[i] = (b[i] - s) / a[i][i];
    }
}

template <void (*Solve)(TMatrix, TVector, int, TVector &)>
void BM_Elimination(benchmark::State &state)
{
    const int n = int(state.range(0));
    const System s = RandomSystem(n);
    TVector x;
    for (auto _ : state) {
        Solve(s.A, s.B, n, x);
        benchmark::DoNotOptimize(x);
    }
}

void BM_EigenPartialPivLU(benchmark::State &state)
{
    using Matrix = Eigen::Matrix<long double, Eigen::Dynamic, Eigen::Dynamic>;
    using Vector = Eigen::Matrix<long double, Eigen::Dynamic, 1>;
    const int n = int(state.range(0));
    const System s = RandomSystem(n);
    Matrix a(n, n);
    Vector b(n), x(n);
    // Shifts the indices from 1-based to Eigen's 0-based.
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            a(i, j) = s.A[i + 1][j + 1];
        b(i) = s.B[i + 1];
    }
    // Sized once outside the loop, so that compute() can reuse its storage in each round.
    Eigen::PartialPivLU<Matrix> lu(n);
    for (auto _ : state) {
        lu.compute(a);
        x.noalias() = lu.solve(b);
        benchmark::DoNotOptimize(x.data());
    }
}

// What follows every successful solve: the check on the values solved and
// the status line made from it.
void BM_SolutionCheck(benchmark::State &state)
{
    const int n = int(state.range(0));
    const System s = RandomSystem(n);
    TVector x;
    // Solved once, untimed: the loop measures only the check and its text.
    GaussSolve(s.A, s.B, n, x);
    for (auto _ : state) {
        const SolutionCheck check = CheckSolution(s.A, s.B, n, x);
        std::u16string status = CheckStatusText(check, u'.');
        benchmark::DoNotOptimize(status);
    }
}

// The record of a solve, made again on demand: the same loops with every
// operation tested, and every step kept.
void BM_RecordSolve(benchmark::State &state)
{
    const int n = int(state.range(0));
    const System s = RandomSystem(n);
    for (auto _ : state) {
        SolveRecord record = RecordSolve(s.A, s.B, n);
        benchmark::DoNotOptimize(record);
    }
}

} // namespace

BENCHMARK(BM_Elimination<GaussSolve>)->Name("BM_GaussSolve")->Arg(10)->Arg(30);
BENCHMARK(BM_Elimination<PlainGauss>)->Name("BM_PlainGauss")->Arg(10)->Arg(30);
BENCHMARK(BM_EigenPartialPivLU)->Arg(10)->Arg(30);
BENCHMARK(BM_SolutionCheck)->Arg(10)->Arg(30);
BENCHMARK(BM_RecordSolve)->Arg(10)->Arg(30);
