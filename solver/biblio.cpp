#include "biblio.h"

#include "ExtendedOps.h"

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <utility>

using namespace ExtendedOps;

namespace {

// The biased exponent of an extended value, 32767 for infinities and NaNs.
unsigned ExponentField(const long double &value)
{
    std::uint16_t signAndExponent;
    std::memcpy(&signAndExponent, reinterpret_cast<const char *>(&value) + 8, sizeof signAndExponent);
    return signAndExponent & 0x7FFFu;
}

// With partial pivoting no multiplier exceeds 1 in magnitude, so a step of
// the elimination at most doubles the largest magnitude in A and B (and the
// roundings stay well inside another factor of 2 over N steps). Below
// 2^(16383 − N) at the start nothing in the elimination can overflow, and its
// inner loop needs no tests; the multipliers are still tested for 0/0 and x/0.
bool EliminationCannotOverflow(const TMatrix &a, const TVector &b, int n)
{
    const unsigned limit = 16383u + 16383u - unsigned(n) - 2u;
    unsigned largest = 0;
    for (int i = 1; i <= n; ++i) {
        largest = std::max(largest, ExponentField(b[i]));
        for (int j = 1; j <= n; ++j)
            largest = std::max(largest, ExponentField(a[i][j]));
    }
    return largest <= limit;
}

// target[j] −= m·pivotRow[j] for j < count, each operation tested unless
// nothing can fail.
void EliminateRow(long double *target, long double m, const long double *pivotRow, int count, bool test)
{
    if (test) {
        for (int j = 0; j < count; ++j)
            MulSub(target[j], m, pivotRow[j]);
    } else {
        for (int j = 0; j < count; ++j)
            target[j] = target[j] - m * pivotRow[j];
    }
}

} // namespace

void GaussSolve(TMatrix A, TVector B, int N, TVector &X)
{
    TMatrix &a = A;
    TVector &b = B;
    const bool test = !EliminationCannotOverflow(a, b, N);

    for (int k = 1; k <= N - 1; ++k) {
        int p = k;
        for (int i = k + 1; i <= N; ++i) {
            if (std::fabs(a[i][k]) > std::fabs(a[p][k]))
                p = i;
        }
        for (int j = k; j <= N; ++j)
            std::swap(a[k][j], a[p][j]);
        std::swap(b[k], b[p]);

        for (int i = k + 1; i <= N; ++i) {
            const long double m = Quotient(a[i][k], a[k][k]);
            EliminateRow(&b[i], m, &b[k], 1, test);
            EliminateRow(&a[i][k], m, &a[k][k], N - k + 1, test);
        }
    }

    X[N] = Quotient(b[N], a[N][N]);
    for (int i = N - 1; i >= 1; --i) {
        long double s = 0;
        for (int j = i + 1; j <= N; ++j)
            MulAdd(s, a[i][j], X[j]);
        X[i] = Quotient(Difference(b[i], s), a[i][i]);
    }
}
