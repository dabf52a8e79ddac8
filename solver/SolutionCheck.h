#pragma once

#include "biblio.h"

#include <optional>

// How far a computed solution can be trusted, from the values that were
// solved. Computed apart from GaussSolve, which it leaves untouched.
struct SolutionCheck {
    // Reciprocal condition number of A in the 1-norm, as estimated by the
    // Hager–Higham method on a partial-pivoting LU of A. 0 when that LU breaks
    // down (a zero pivot, or an inverse beyond the extended range); NaN only
    // when A holds a non-finite entry.
    long double rcond = 0;
    // ‖B − A·X‖∞ / (‖A‖∞·‖X‖∞ + ‖B‖∞); 0 when the residual is exactly zero,
    // empty when an input is not finite.
    std::optional<long double> backwardError;
    // rcond below the extended format's epsilon 2^-63, zero or not finite.
    bool nearSingular = true;
};

// The rcond below which a solution may have no correct digit.
inline constexpr long double NearSingularRcond = 0x1p-63L;

// A and B of order n (1 … MaxOrder) and the X solved from them. Entries near
// either end of the extended range are handled by scaling with powers of two,
// so the check neither overflows nor loses everything to underflow. An order
// outside 1 … MaxOrder gives rcond NaN and no backward error. Never fails.
SolutionCheck CheckSolution(const TMatrix &A, const TVector &B, int n, const TVector &X) noexcept;

// 1/rcond; infinite when rcond is zero or not finite.
long double ConditionNumber(const SolutionCheck &check) noexcept;
