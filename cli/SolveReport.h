#pragma once

#include "ExactRun.h"
#include "SolveRecord.h"
#include "SolveSystem.h"

#include <functional>
#include <string>
#include <string_view>

// What mereldant-solve says after a solve, in its own English words, as
// UTF-8: the whole of it is decided here and only printed by main().
struct SolveReport {
    std::string out;     // for standard output: X's values, one a line, or the JSON object
    // The steps for standard output in place of out, handed piece by piece to
    // the writer given: a large record's text is not held whole.
    std::function<void(const std::function<void(std::string_view piece)> &write)> writeOut;
    std::string errLine; // for standard error, without its line break; empty for none
    int exitCode = 0;    // 0 solved, 1 failed
};

struct ReportOptions {
    char16_t separator = u'.';
    bool full = false;  // values with 21 significant digits
    bool steps = false; // the working of the solve: as text, or in the JSON object
    bool json = false;  // one JSON object on standard output
    bool exact = false; // with json: the exact answer decides the exit status and standard error
};

// Whether the report needs the record of the solve: for the steps, and for
// where a failed elimination stopped.
bool NeedsRecord(const SolveResult &result, const ReportOptions &options);

// X's texts as the window shows them, or with full set, each value with 21
// significant digits; with steps, the working of the solve as «Ход решения»
// copies it (up to the failure, if the elimination failed), in place of X;
// with json, the JSON object (SolveJson) in place of either. record must
// outlive the report when steps are asked for. A warning line
// when the matrix is close to singular. A failure gives the error box's text
// and exit code 1. record is the solve's record when NeedsRecord says so.
// exact: what the exact solve of the same texts found, for the JSON object.
SolveReport ReportOf(const SolveResult &result, const SolveRecord *record, const ReportOptions &options,
                     const ExactFindings *exact = nullptr);

// The line for standard error when check.nearSingular holds, without the
// line break: "warning: …" with the reciprocal condition estimate (0 when it
// is zero, NAN when not a number). Plain ASCII but the separator.
std::u16string CheckWarningLine(const SolutionCheck &check, char16_t separator);

// What --exact says: each unknown as a reduced fraction, one a line, exit 0;
// without a unique solution, the ranks on standard error and exit 1.
SolveReport ExactReportOf(const ExactSolution &solution);

// That line for a system without a unique solution: "no solution: rank A =
// 2, rank [A|B] = 3" or "infinitely many solutions: rank 2 of 3"; empty for one.
std::string ExactVerdictLine(const ExactSolution &solution);

// What --exact says when the numbers are too long to solve exactly.
inline constexpr char ExactTooLargeLine[] = "the numbers are too long to solve exactly";
