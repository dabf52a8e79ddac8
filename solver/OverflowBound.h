#pragma once

#include "biblio.h"

// Where the solve stops testing each operation: below this bound nothing in
// the elimination can overflow.

// The largest biased exponent in a[1..n][1..n] and b[1..n]; 32767 if any is
// an infinity or a NaN.
unsigned LargestExponent(const TMatrix &a, const TVector &b, int n);

// Whether entries whose largest biased exponent is largest keep every step
// of the elimination of order n finite.
bool EliminationCannotOverflow(unsigned largest, int n);
