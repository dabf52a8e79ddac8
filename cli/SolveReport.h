#pragma once

#include "ExactSolve.h"
#include "SolveSystem.h"

#include <string>

// What mereldant-solve says after a solve, in its own English words, as
// UTF-8: the whole of it is decided here and only printed by main().
struct SolveReport {
    std::string out;     // for standard output: X's values, one a line
    std::string errLine; // for standard error, without its line break; empty for none
    int exitCode = 0;    // 0 solved, 1 failed
};

// X's texts as the window shows them, or with full set, each value with 21
// significant digits; a warning line when the matrix is close to singular.
// A failure gives the error box's text and exit code 1.
SolveReport ReportOf(const SolveResult &result, char16_t separator, bool full);

// The line for standard error when check.nearSingular holds, without the
// line break: "warning: …" with the reciprocal condition estimate (0 when it
// is zero, NAN when not a number). Plain ASCII but the separator.
std::u16string CheckWarningLine(const SolutionCheck &check, char16_t separator);

// What --exact says: each unknown as a reduced fraction, one a line, exit 0;
// without a unique solution, the ranks on standard error and exit 1.
SolveReport ExactReportOf(const ExactSolution &solution);
