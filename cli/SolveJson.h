#pragma once

#include "ExactRun.h"
#include "SolveRecord.h"
#include "SolveSystem.h"

#include <QByteArray>

// The JSON object of mereldant-solve --json, for scripts and graders; its
// schema is cli/mereldant-solve.schema.json, and the manual page tells it.
// Every value is a 21-digit text as --full prints it, with the separator in
// force; steps and rows are counted from 1, a row being its position in the
// working matrix at that step.

struct JsonOptions {
    char16_t separator = u'.';
    bool steps = false; // with "augmented_matrix", "steps" and "back_substitution"
    // What the exact solve of the same texts found, for "exact"; null when
    // it was not solved exactly in time.
    const ExactFindings *exact = nullptr;
};

// The object, indented, with a line break at its end. record: the solve's
// record, needed for the steps and for where a failed elimination stopped.
QByteArray SolveJson(const SolveResult &result, const SolveRecord *record, const JsonOptions &options);
