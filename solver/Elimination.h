#pragma once

#include "ExtendedOps.h"
#include "SolveOperation.h"
#include "biblio.h"

#include <cmath>
#include <utility>

// The elimination and back substitution behind GaussSolve, with the observers
// that hear each of their steps. GaussSolve runs them with none: an empty pack
// of observers takes no parameter and its calls are not even evaluated, so
// its loops are those of the plain solve. A record of a solve runs the same
// loops again with an observer that keeps everything.

// What an observer is told, in the order it happens. The step is 0 for the
// operations of the back substitution; the column 0 where there is none.
template <class T>
concept SolveObserver = requires(T &observer, SolveOperation operation, int index, long double value,
                                 const TMatrix &a, const TVector &b) {
    // Before each operation that can fail: which, at step, row, column.
    observer.Next(operation, index, index, index);
    // Row p chosen at step k, with its entry a[p][k], before the exchange.
    observer.Pivot(index, index, value);
    // The multiplier of row i at step k.
    observer.Multiplier(index, index, value);
    // The working rows once step k is complete.
    observer.StepDone(index, a, b);
    // x[i] and the sum s of its row's products (0 for row N).
    observer.Solved(index, value, value);
};

// Internal to each solver source that includes it: the compiler then treats
// the loops as local functions and splits their cold paths off, which it
// does not do for template instances shared between sources.
namespace Elimination {
namespace {

using namespace ExtendedOps;

// Kept out of line, so that the loops have the registers to themselves.
template <bool Tested, SolveObserver... Observers>
[[gnu::noinline]] void Eliminate(TMatrix &a, TVector &b, int n, Observers &...observers)
{
    for (int k = 1; k <= n - 1; ++k) {
        int p = k;
        for (int i = k + 1; i <= n; ++i) {
            if (std::fabs(a[i][k]) > std::fabs(a[p][k]))
                p = i;
        }
        (observers.Pivot(k, p, a[p][k]), ...);
        for (int j = k; j <= n; ++j)
            std::swap(a[k][j], a[p][j]);
        std::swap(b[k], b[p]);

        if constexpr (!Tested) {
            // Every value is finite and no multiplier exceeds 1, so they
            // fail only when the pivot, the largest in its column, is zero:
            // the first is then 0/0.
            if (a[k][k] == 0) [[unlikely]] {
                (observers.Next(SolveOperation::Multiplier, k, k + 1, 0), ...);
                throw EInvalidOp();
            }
        }
        for (int i = k + 1; i <= n; ++i) {
            if constexpr (Tested) {
                (observers.Next(SolveOperation::Multiplier, k, i, 0), ...);
                const long double m = Quotient(a[i][k], a[k][k]);
                (observers.Multiplier(k, i, m), ...);
                (observers.Next(SolveOperation::RightHandSide, k, i, 0), ...);
                MulSub(b[i], m, b[k]);
                for (int j = k; j <= n; ++j) {
                    (observers.Next(SolveOperation::Entry, k, i, j), ...);
                    MulSub(a[i][j], m, a[k][j]);
                }
            } else {
                const long double m = a[i][k] / a[k][k];
                (observers.Multiplier(k, i, m), ...);
                b[i] = b[i] - m * b[k];
                for (int j = k; j <= n; ++j)
                    a[i][j] = a[i][j] - m * a[k][j];
            }
        }
        (observers.StepDone(k, a, b), ...);
    }
}

// Rows are computed untested while every x found so far lies within
// untestedBound; from the first one beyond it, each operation is tested (a
// negative bound tests them all). Above row N the pivots are non-zero (a zero
// one stops the elimination), so a quotient there can only fail by overflow,
// which also takes it beyond the bound: it is then computed again, tested.
template <SolveObserver... Observers>
void BackSubstitute(const TMatrix &a, const TVector &b, int n, TVector &x, long double untestedBound,
                    Observers &...observers)
{
    (observers.Next(SolveOperation::Solution, 0, n, 0), ...);
    x[n] = Quotient(b[n], a[n][n]);
    (observers.Solved(n, 0, x[n]), ...);
    int i = n - 1;
    if (std::fabs(x[n]) <= untestedBound) {
        for (; i >= 1; --i) {
            long double s = 0;
            for (int j = i + 1; j <= n; ++j)
                s = s + a[i][j] * x[j];
            const long double difference = b[i] - s;
            const long double quotient = difference / a[i][i];
            if (!(std::fabs(quotient) <= untestedBound)) [[unlikely]] {
                (observers.Next(SolveOperation::Solution, 0, i, 0), ...);
                x[i] = Quotient(difference, a[i][i]);
                (observers.Solved(i, s, x[i]), ...);
                --i;
                break;
            }
            x[i] = quotient;
            (observers.Solved(i, s, x[i]), ...);
        }
    }
    for (; i >= 1; --i) {
        long double s = 0;
        for (int j = i + 1; j <= n; ++j) {
            (observers.Next(SolveOperation::Term, 0, i, j), ...);
            MulAdd(s, a[i][j], x[j]);
        }
        // Loaded ahead of the subtraction: with no observers, the code is
        // then what it would be without the announcements between them.
        const long double pivot = a[i][i];
        (observers.Next(SolveOperation::Residual, 0, i, 0), ...);
        const long double difference = Difference(b[i], s);
        (observers.Next(SolveOperation::Solution, 0, i, 0), ...);
        x[i] = Quotient(difference, pivot);
        (observers.Solved(i, s, x[i]), ...);
    }
}

} // namespace
} // namespace Elimination
