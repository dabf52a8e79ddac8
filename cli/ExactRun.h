#pragma once

#include "ExactSolve.h"
#include "SolveSystem.h"

#include <optional>

// The exact solve of the texts a solve has just read, for mereldant-solve.
struct ExactFindings {
    ExactSolution solution;
    // The true error of the 80-bit X against the exact one, when the 80-bit
    // solve succeeded and the exact system has one solution.
    std::optional<ExactError> error;
    bool fractions = false; // --exact: the JSON object carries the solution itself
};

// Solves the texts exactly after `result` read all of them; nothing when it
// did not (a refused cell), when their numbers are too long to solve
// exactly, or when `seconds` (if given) ran out first: a timer thread then
// sets the engine's cancel flag, so a solve never outlasts the limit by more
// than the engine's cancel latency. 0 seconds never starts the solve.
std::optional<ExactFindings> FindExactly(const SystemTexts &texts, const SolveResult &result, char16_t separator,
                                         std::optional<double> seconds);
