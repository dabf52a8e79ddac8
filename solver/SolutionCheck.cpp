#include "SolutionCheck.h"

#include <Eigen/LU>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// At most MaxOrder square, so the factorization needs no heap.
using Matrix = Eigen::Matrix<long double, Eigen::Dynamic, Eigen::Dynamic, Eigen::ColMajor, MaxOrder, MaxOrder>;

constexpr long double NaN = std::numeric_limits<long double>::quiet_NaN();

bool AllFinite(const TVector &v, int n)
{
    for (int i = 1; i <= n; ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

bool AllFinite(const TMatrix &a, int n)
{
    for (int i = 1; i <= n; ++i)
        if (!AllFinite(a[i], n))
            return false;
    return true;
}

long double Largest(const TVector &v, int n)
{
    long double largest = 0;
    for (int i = 1; i <= n; ++i)
        largest = std::max(largest, std::fabs(v[i]));
    return largest;
}

long double Largest(const TMatrix &a, int n)
{
    long double largest = 0;
    for (int i = 1; i <= n; ++i)
        largest = std::max(largest, Largest(a[i], n));
    return largest;
}

// The binary exponent of a non-zero magnitude, 0 for zero.
int ExponentOf(long double magnitude) { return magnitude == 0 ? 0 : std::ilogb(magnitude); }

// rcond does not change when A is scaled by a power of two, so A is brought
// to a largest entry in [1, 2) first: neither the 1-norm nor the elimination
// can then overflow, whatever the range of the entries.
long double ReciprocalCondition(const TMatrix &A, int n)
{
    if (!AllFinite(A, n))
        return NaN;
    const long double largest = Largest(A, n);
    if (largest == 0)
        return 0;
    const int shift = -ExponentOf(largest);
    Matrix a(n, n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            a(i - 1, j - 1) = std::scalbn(A[i][j], shift);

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
std::optional<long double> BackwardError(const TMatrix &A, const TVector &B, int n, const TVector &X)
{
    if (!AllFinite(A, n) || !AllFinite(B, n) || !AllFinite(X, n))
        return std::nullopt;
    const long double largestA = Largest(A, n);
    const long double largestX = Largest(X, n);
    const long double largestB = Largest(B, n);
    const bool hasProduct = largestA != 0 && largestX != 0;
    if (!hasProduct && largestB == 0)
        return 0.0L; // B = 0 and A·X = 0: no residual at all

    const int ea = ExponentOf(largestA);
    const int ex = ExponentOf(largestX);
    int top = hasProduct ? ea + ex : ExponentOf(largestB);
    if (largestB != 0)
        top = std::max(top, ExponentOf(largestB));
    const int productShift = hasProduct ? ea + ex - top : 0;

    long double residual = 0;
    long double normA = 0;
    for (int i = 1; i <= n; ++i) {
        long double sum = 0;
        long double rowA = 0;
        for (int j = 1; j <= n; ++j) {
            const long double a = std::scalbn(A[i][j], -ea);
            sum = sum + a * std::scalbn(X[j], -ex);
            rowA = rowA + std::fabs(a);
        }
        residual = std::max(residual, std::fabs(std::scalbn(B[i], -top) - std::scalbn(sum, productShift)));
        normA = std::max(normA, rowA);
    }
    const long double normX = std::scalbn(largestX, -ex);
    const long double denominator = std::scalbn(normA * normX, productShift) + std::scalbn(largestB, -top);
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
    check.rcond = ReciprocalCondition(A, n);
    check.backwardError = BackwardError(A, B, n, X);
    check.nearSingular = !std::isfinite(check.rcond) || check.rcond < NearSingularRcond;
    return check;
}

long double ConditionNumber(const SolutionCheck &check) noexcept
{
    if (check.rcond > 0 && std::isfinite(check.rcond))
        return 1 / check.rcond;
    return std::numeric_limits<long double>::infinity();
}
