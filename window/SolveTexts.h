#pragma once

#include "biblio.h"

#include <functional>
#include <string>
#include <vector>

// The texts of a system of order n, 1 … MaxOrder, exactly as they were typed:
// a(row, column) is the text of A's element, b(row) that of B's, counted from 1.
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

// How far a solve got: after a failure, the text that was rejected (its
// table, row and column) or that the solver itself failed.
struct SolveStep {
    enum Stage { ReadingA, ReadingB, Solving, Done };
    Stage stage = ReadingA;
    int row = 0;    // from 1 while reading
    int column = 0; // from 1 while reading A, otherwise 0
};

// What the solve button does, without the window: reads A row by row, left
// to right, then B, each text by the coefficient rule; solves by GaussSolve;
// returns the n texts of X in the result format. A rejected text
// (EConvertError) or a failing solve (EInvalidOp, EZeroDivide, EOverflow)
// propagates unchanged; step, when given, then tells where.
std::vector<std::u16string> SolveTexts(const SystemTexts &texts, char16_t separator, const SystemValues &values,
                                       SolveStep *step = nullptr);
