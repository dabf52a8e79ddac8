#pragma once

#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64, "long double must have a 64-bit significand");

inline constexpr int MaxOrder = 30;

// Extended values indexed from 1, always at full capacity.
struct TVector {
    long double Items[MaxOrder]{};

    long double &operator[](int i) { return Items[i - 1]; }
    const long double &operator[](int i) const { return Items[i - 1]; }
};

// Row i, column j is [i][j], both from 1; stored row after row.
struct TMatrix {
    TVector Rows[MaxOrder]{};

    TVector &operator[](int i) { return Rows[i - 1]; }
    const TVector &operator[](int i) const { return Rows[i - 1]; }
};

// Solves A·X = B of order N (1 … MaxOrder) by Gaussian elimination with
// partial pivoting. Writes X[1..N] only, each element as soon as it is known.
// Raises EInvalidOp, EZeroDivide or EOverflow at the first operation that
// would fail on the x87 with those exceptions unmasked; the solve stops there.
void GaussSolve(TMatrix A, TVector B, int N, TVector &X);
