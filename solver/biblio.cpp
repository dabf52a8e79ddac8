#include "biblio.h"

#include "ExtendedOps.h"

#include <cmath>
#include <utility>

using namespace ExtendedOps;

void GaussSolve(TMatrix A, TVector B, int N, TVector &X)
{
    TMatrix &a = A;
    TVector &b = B;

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
            MulSub(b[i], m, b[k]);
            for (int j = k; j <= N; ++j)
                MulSub(a[i][j], m, a[k][j]);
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
