#pragma once

#include "ExactSolve.h"
#include "SolveSystem.h"

#include <string>

// What the status line says after a solve, in the window's words. None
// depends on the C locale; the decimal separator is always passed in.

struct SolveStatus {
    std::u16string text;
    bool warning = false; // shown in the error colour
};

// The line for any outcome: the check's figures or its warning after a
// success; after a failure, where the solve stopped or why.
SolveStatus SolveStatusOf(const SolveResult &result, char16_t separator);

// After a successful solve: the condition number and the backward error
// ("—" when it cannot be computed), or the warning when the matrix is close
// to singular.
std::u16string CheckStatusText(const SolutionCheck &check, char16_t separator);

// After a rejected text: the cell of A at row i, column j (both from 1), or
// row i of B.
std::u16string RejectedCoefficientText(int row, int column);
std::u16string RejectedRightHandSideText(int row);

// After the elimination itself failed.
std::u16string SolveFailureText(SolveFailure::Kind kind);

// After a solve refused for an order the storage cannot hold; also the error
// box's text then.
std::u16string OrderRefusalText();

// What the exact solve of the same texts adds after a solve: the true error
// of X's values, "точная погрешность 3.1E-19", written as the estimates are.
std::u16string ExactErrorText(const ExactError &error, char16_t separator);

// The exact verdict on a system without a unique solution: no solution, with
// both ranks, or infinitely many, with the rank of A; empty for one solution.
std::u16string ExactCountText(const ExactSolution &solution);
