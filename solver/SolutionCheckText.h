#pragma once

#include "SolutionCheck.h"

#include <string>

class EMathError;

// What the user is told about a solve. None depends on the C locale; the
// decimal separator is always passed in.

// Two significant digits, rounded to nearest (ties to even), in the exponent
// form of the result texts: the first digit, the separator and the second
// digit unless it is 0, "E", the power of ten with "-" only when negative.
// 1500 gives 1.5E3, 9950 gives 1E4, 2.1·10^-20 gives 2.1E-20. Zero gives 0,
// an infinity ∞ (after "-" when negative), a NaN "—".
std::u16string EstimateText(long double value, char16_t separator);

// The status line after a successful solve: the condition number and the
// backward error ("—" when it cannot be computed), or the warning when the
// matrix is close to singular.
std::u16string CheckStatusText(const SolutionCheck &check, char16_t separator);

// The command line's line for standard error when check.nearSingular holds,
// without the line break: "warning: …" with the reciprocal condition estimate
// (0 when it is zero, NAN when not a number). Plain ASCII but the separator.
std::u16string CheckWarningLine(const SolutionCheck &check, char16_t separator);

// The status line after a rejected text: the cell of A at row i, column j
// (both from 1), or row i of B.
std::u16string RejectedCoefficientText(int row, int column);
std::u16string RejectedRightHandSideText(int row);

// The status line after the solve itself failed.
std::u16string SolveFailureText(const EMathError &failure);
