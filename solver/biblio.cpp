#include "biblio.h"

#include "Elimination.h"
#include "OverflowBound.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

namespace {

// The bound on |x[j]| under which a row of the back substitution cannot
// overflow: its entries are below 2^(largest − 16383 + N), its up to 29
// products and their sums then stay within 2^16382, and b[i] − s within
// 2^16383. Capped at 2^16383 so that it is finite.
long double UntestedRowBound(unsigned largest, int n)
{
    return std::ldexp(1.0L, std::min(32760 - int(largest) - n, 16383));
}

} // namespace

// An extended value fills 16 bytes, its sign and exponent in the fifth 16-bit
// word; SSE2 folds whole values, masked to the exponent, so the scan costs a
// few instructions a value.
unsigned LargestExponent(const TMatrix &a, const TVector &b, int n)
{
    const __m128i exponentBits = _mm_set_epi16(0, 0, 0, 0x7FFF, 0, 0, 0, 0);
    const auto exponent = [&](const long double &value) {
        return _mm_and_si128(_mm_load_si128(reinterpret_cast<const __m128i *>(&value)), exponentBits);
    };
    __m128i even = _mm_setzero_si128();
    __m128i odd = _mm_setzero_si128();
    for (int i = 1; i <= n; ++i) {
        const long double *row = &a[i][1];
        int j = 0;
        for (; j + 1 < n; j += 2) {
            even = _mm_max_epi16(exponent(row[j]), even);
            odd = _mm_max_epi16(exponent(row[j + 1]), odd);
        }
        if (j < n)
            even = _mm_max_epi16(exponent(row[j]), even);
        odd = _mm_max_epi16(exponent(b[i]), odd);
    }
    return unsigned(_mm_extract_epi16(_mm_max_epi16(even, odd), 4));
}

// With partial pivoting no multiplier exceeds 1 in magnitude, so a step of
// the elimination at most doubles the largest magnitude in A and B, rounding
// included. An entry with biased exponent e is below 2^(e − 16382); so when
// the largest is at most 32764 − N, every value stays below 2^16381 after the
// N − 1 steps and nothing in the elimination can overflow.
bool EliminationCannotOverflow(unsigned largest, int n) { return largest <= 32764u - unsigned(n); }

void GaussSolve(TMatrix A, TVector B, int N, TVector &X)
{
    const unsigned largest = LargestExponent(A, B, N);
    if (EliminationCannotOverflow(largest, N)) {
        Elimination::Eliminate<false>(A, B, N);
        Elimination::BackSubstitute(A, B, N, X, UntestedRowBound(largest, N));
    } else {
        Elimination::Eliminate<true>(A, B, N);
        Elimination::BackSubstitute(A, B, N, X, -1); // every row tested
    }
}
