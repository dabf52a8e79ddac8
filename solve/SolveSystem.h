#pragma once

#include "SolutionCheck.h"
#include "biblio.h"

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The texts of a system of order n exactly as they were typed: a(row, column)
// is the text of A's element, b(row) that of B's, both counted from 1.
struct SystemTexts {
    int order;
    std::function<std::u16string(int row, int column)> a;
    std::function<std::u16string(int row)> b;
};

// Where the caller keeps the values a solve reads and computes; they are
// written in place, so what was read before a failure stays.
struct SystemValues {
    TMatrix &A;
    TVector &B;
    TVector &X;
};

// How far a solve got: where it stopped after a failure, Done after a success.
struct SolveStop {
    enum Stage { CheckingOrder, ReadingA, ReadingB, Solving, Done };
    Stage stage = CheckingOrder;
    int row = 0;    // from 1 while reading
    int column = 0; // from 1 while reading A, otherwise 0
};

// Why a solve failed.
struct SolveFailure {
    enum Kind {
        OrderOutOfRange,  // outside 1 … MaxOrder, which the storage holds: nothing was read
        NotANumber,       // a text the coefficient rule rejects (EConvertError)
        InvalidOperation, // the elimination: EInvalidOp
        DivisionByZero,   // EZeroDivide
        Overflow,         // EOverflow
    };
    Kind kind;
    // The failure's own message, which the error box shows; empty for an
    // order out of range, which each front end words itself.
    std::u16string message;
    // The failure as it was raised, to be raised again unchanged; empty for
    // an order out of range.
    std::exception_ptr raised;
};

// Everything one solve gives. Each front end turns it into its own words.
struct SolveResult {
    int order = 0;
    SolveStop stop;
    std::optional<SolveFailure> failure;
    // After a success: X's n texts in the result format, its values, and the
    // check on the values solved.
    std::vector<std::u16string> xTexts;
    TVector x;
    SolutionCheck check;

    // The caller's A and B hold the whole system as read, and the elimination
    // ran on them (to the end or to its failure): running it again on them
    // repeats it exactly.
    bool reachedElimination() const { return stop.stage == SolveStop::Solving || stop.stage == SolveStop::Done; }
};

// What the solve button does, without the window: checks the order, reads A
// row by row, left to right, then B, each text by the coefficient rule;
// solves by GaussSolve; gives X's texts in the result format and checks the
// solution. A rejected text or a failing elimination ends the solve there;
// the result tells which and where, and never raises it.
SolveResult SolveSystem(const SystemTexts &texts, char16_t separator, const SystemValues &values);
