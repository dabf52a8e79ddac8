#pragma once

#include "ExactSolve.h"
#include "StepsDocument.h"

#include <atomic>

// The working of the same solve in fractions: the 80-bit solve's pivoting
// applied to the exact values of the typed texts, each step with its pivot,
// exchange, multipliers and matrix as reduced fractions; then X exactly, as
// fractions and as decimals to 30 significant digits, or for a singular
// system the ranks, the reduced row echelon form and the general solution.
// It can take long for long numbers: cancel ends it (by ExactCancelled).
StepsDocument MakeExactStepsDocument(const ExactSystem &system, char16_t separator,
                                     const std::atomic<bool> &cancel = NeverCancelled);
