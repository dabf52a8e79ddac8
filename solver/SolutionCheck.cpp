#include "SolutionCheck.h"

// At -O3 GCC loses track of how much of the estimator's vector the solve
// fills (all n entries it then reads) and warns -Wmaybe-uninitialized: a
// false alarm, quieted for Eigen's headers alone.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <Eigen/LU>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// At most MaxOrder square, so the factorization needs no heap.
using Matrix = Eigen::Matrix<long double, Eigen::Dynamic, Eigen::Dynamic, Eigen::ColMajor, MaxOrder, MaxOrder>;

constexpr long double NaN = std::numeric_limits<long double>::quiet_NaN();

// The largest magnitude of the first n entries, and whether all are finite.
struct Extent {
    long double largest = 0;
    bool finite = true;

    void Add(long double value)
    {
        const long double magnitude = std::fabs(value);
        if (!(magnitude <= std::numeric_limits<long double>::max()))
            finite = false;
        else if (magnitude > largest)
            largest = magnitude;
    }
};

Extent ExtentOf(const TVector &v, int n)
{
    Extent extent;
    for (int i = 1; i <= n; ++i)
        extent.Add(v[i]);
    return extent;
}

Extent ExtentOf(const TMatrix &a, int n)
{
    Extent extent;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            extent.Add(a[i][j]);
    return extent;
}

// The binary exponent of a non-zero magnitude, 0 for zero.
int ExponentOf(long double magnitude) { return magnitude == 0 ? 0 : std::ilogb(magnitude); }

// x·2^e for many x. Where 2^e is a normal number one multiplication gives
// the same single rounding as scalbn, at a fraction of its cost.
class PowerOfTwo {
public:
    explicit PowerOfTwo(int e)
        : e_(e), factor_(e >= std::numeric_limits<long double>::min_exponent - 1 && e < std::numeric_limits<long double>::max_exponent
                             ? std::ldexp(1.0L, e)
                             : 0)
    {
    }

    long double operator()(long double x) const { return factor_ != 0 ? x * factor_ : std::scalbn(x, e_); }

private:
    int e_;
    long double factor_;
};

// rcond does not change when A is scaled by a power of two, so A is brought
// to a largest entry in [1, 2) first: neither the 1-norm nor the elimination
// can then overflow, whatever the range of the entries.
long double ReciprocalCondition(const TMatrix &A, int n, const Extent &extentA)
{
    if (!extentA.finite)
        return NaN;
    if (extentA.largest == 0)
        return 0;
    const PowerOfTwo scale(-ExponentOf(extentA.largest));
    Matrix a(n, n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            a(i - 1, j - 1) = scale(A[i][j]);

    const Eigen::PartialPivLU<Matrix> lu(a);
    for (int k = 0; k < n; ++k) {
        const long double pivot = lu.matrixLU()(k, k);
        if (pivot == 0 || !std::isfinite(pivot))
            return 0;
    }
    // A non-finite estimate means the inverse overflowed on the way.
    const long double rcond = lu.rcond();
    return std::isfinite(rcond) ? rcond : 0;
}

// Every quantity is taken in units of 2^top, top the exponent of the larger
// of ‖A‖·‖X‖ and ‖B‖ (by their largest entries); the products are formed from
// A and X each scaled to a largest entry in [1, 2). Nothing can overflow, the
// denominator is at least 1, and only what is negligible beside it underflows.
std::optional<long double> BackwardError(const TMatrix &A, const TVector &B, int n, const TVector &X,
                                         const Extent &extentA)
{
    const Extent extentB = ExtentOf(B, n);
    const Extent extentX = ExtentOf(X, n);
    if (!extentA.finite || !extentB.finite || !extentX.finite)
        return std::nullopt;
    const bool hasProduct = extentA.largest != 0 && extentX.largest != 0;
    if (!hasProduct && extentB.largest == 0)
        return 0.0L; // B = 0 and A·X = 0: no residual at all

    const int ea = ExponentOf(extentA.largest);
    const int ex = ExponentOf(extentX.largest);
    int top = hasProduct ? ea + ex : ExponentOf(extentB.largest);
    if (extentB.largest != 0)
        top = std::max(top, ExponentOf(extentB.largest));
    const int productShift = hasProduct ? ea + ex - top : 0;

    TVector x;
    for (int j = 1; j <= n; ++j)
        x[j] = std::scalbn(X[j], -ex);
    const PowerOfTwo scaleA(-ea);
    long double residual = 0;
    long double normA = 0;
    for (int i = 1; i <= n; ++i) {
        long double sum = 0;
        long double rowA = 0;
        for (int j = 1; j <= n; ++j) {
            const long double a = scaleA(A[i][j]);
            sum = sum + a * x[j];
            rowA = rowA + std::fabs(a);
        }
        residual = std::max(residual, std::fabs(std::scalbn(B[i], -top) - std::scalbn(sum, productShift)));
        normA = std::max(normA, rowA);
    }
    const long double normX = std::scalbn(extentX.largest, -ex);
    const long double denominator =
        std::scalbn(normA * normX, productShift) + std::scalbn(extentB.largest, -top);
    const long double error = residual / denominator;
    if (!std::isfinite(error))
        return std::nullopt;
    return error;
}

} // namespace

SolutionCheck CheckSolution(const TMatrix &A, const TVector &B, int n, const TVector &X) noexcept
{
    SolutionCheck check;
    if (n < 1 || n > MaxOrder) {
        check.rcond = NaN;
        return check;
    }
    const Extent extentA = ExtentOf(A, n);
    check.rcond = ReciprocalCondition(A, n, extentA);
    check.backwardError = BackwardError(A, B, n, X, extentA);
    check.nearSingular = !std::isfinite(check.rcond) || check.rcond < NearSingularRcond;
    return check;
}

long double ConditionNumber(const SolutionCheck &check) noexcept
{
    if (check.rcond > 0 && std::isfinite(check.rcond))
        return 1 / check.rcond;
    return std::numeric_limits<long double>::infinity();
}
