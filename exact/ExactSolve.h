#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The exact counterpart of the 80-bit solve. The texts of A and B are exact
// decimals, so the system they type has an exact answer: ranks, whether it
// has one solution, none or infinitely many, and the solutions as fractions.
// Every computation here may run on a worker thread and takes a cancel flag,
// checked between arithmetic operations on single entries, so that setting it
// ends the call soon (by ExactCancelled) whatever the size of the numbers.

// A rational number in lowest terms, written in decimal: the numerator with
// "-" before it when negative, the denominator positive and "1" for an integer.
struct Fraction {
    std::string numerator = "0";
    std::string denominator = "1";

    // "-7/3"; an integer without "/1", as "5".
    std::string Text() const;

    friend bool operator==(const Fraction &, const Fraction &) = default;
};

// The exact value of a text the coefficient rule accepts:
// −digits × 10^exponent when negative, else digits × 10^exponent.
struct DecimalValue {
    bool negative = false;     // never for zero
    std::string digits;        // no leading or trailing zeros; empty for zero
    std::int64_t exponent = 0;
    long double rounded = 0;   // what the coefficient rule makes of the same text
};

// Reads a text by the coefficient rule's grammar. A text the rule refuses
// raises the rule's own EConvertError, message and all; so does a text whose
// digits overflow the extended range although its exact value exists, since
// the 80-bit solve refuses it.
DecimalValue ExactCoefficient(std::u16string_view text, char16_t separator);

// A system of order n, 1 … 30, as exact values.
struct ExactSystem {
    int order = 0;
    std::vector<DecimalValue> a; // n × n, row after row
    std::vector<DecimalValue> b; // n
};

// Where reading stopped: the cell whose text was refused, counted from 1
// (column 0 for B).
struct ExactCell {
    bool inB = false;
    int row = 0;
    int column = 0;
};

// Reads A row by row, left to right, then B, as the 80-bit solve reads them
// (the accessors count from 1, as the solve pipeline's texts do), so the
// first text refused is the same one, with the same EConvertError; `at`, when
// given, names it.
ExactSystem ReadExactSystem(int order, const std::function<std::u16string(int row, int column)> &a,
                            const std::function<std::u16string(int row)> &b, char16_t separator,
                            ExactCell *at = nullptr);

// Raised by a computation whose cancel flag was set while it ran.
class ExactCancelled : public std::exception {
public:
    const char *what() const noexcept override;
};

// Raised before any arithmetic when the numbers of a system are so long that
// eliminating it could need more than about a quarter of a gigabyte: the
// texts' lengths and the spread of their exponents bound every intermediate,
// and no system of texts shorter than a hundred digits, at any exponents the
// coefficient rule accepts, comes near the bound.
class ExactTooLarge : public std::exception {
public:
    const char *what() const noexcept override;
};

// A flag never set, for callers with nothing to cancel.
inline const std::atomic<bool> NeverCancelled{false};

enum class SolutionCount { One, None, Infinitely };

struct ExactSolution {
    int order = 0;
    int rankA = 0;
    int rankAB = 0; // of the augmented matrix [A | B]
    SolutionCount count = SolutionCount::None;
    // One: the solution. Infinitely: a particular solution, every free
    // unknown 0. None: empty.
    std::vector<Fraction> x;
    // Infinitely: the free unknowns, counted from 1 in ascending order, and a
    // basis of the null space, one vector per free unknown with 1 there and 0
    // at the other free unknowns; every solution is x + Σ t_k·nullSpace[k],
    // with t_k the value of free unknown k. Otherwise empty.
    std::vector<int> freeUnknowns;
    std::vector<std::vector<Fraction>> nullSpace;
    // The reduced row echelon form of [A | B]: n rows of n + 1, rows of zeros last.
    std::vector<std::vector<Fraction>> rref;
};

// Solves the system exactly, by fraction-free elimination over the integers
// after each row is cleared of its denominators.
ExactSolution SolveExactly(const ExactSystem &system, const std::atomic<bool> &cancel = NeverCancelled);

// The exact rational value of a finite extended value.
Fraction FractionOf(long double value);

// An exact value rounded half away from zero to a number of significant
// digits: ±d1.d2…dk × 10^exponent; no digits for zero.
struct SignificantDecimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;

    // "3.1E-19", "-2.5E0", "1E4", "0", with the given decimal separator:
    // trailing zeros of the digits are not written.
    std::u16string Text(char16_t separator) const;
};

SignificantDecimal Significant(const Fraction &value, int digits);

// The true normwise error of computed values against the exact solution,
// ‖values − exact‖∞ / ‖exact‖∞, computed exactly and then rounded to two
// significant digits (no digits when the values are exact). When the exact
// solution is zero and the values are not, the error is infinite.
struct ExactError {
    bool infinite = false;
    SignificantDecimal relative;
};

ExactError TrueError(const std::vector<Fraction> &exact, const std::vector<long double> &values,
                     const std::atomic<bool> &cancel = NeverCancelled);

// One step k of the 80-bit solve's elimination applied to the exact values:
// the pivot is the largest magnitude in column k from row k down, the first
// such row on ties; that row and row k are exchanged; then each row below
// loses its multiplier times row k.
struct ExactStep {
    int step = 0;      // k, from 1
    int pivotRow = 0;  // the row chosen, before the exchange, from 1
    bool exchanged = false;
    std::vector<Fraction> multipliers; // rows k + 1 … n in order
    std::vector<std::vector<Fraction>> matrix; // [A | B] after the step, n rows of n + 1
};

struct ExactElimination {
    std::vector<std::vector<Fraction>> augmented; // [A | B] as read
    // 0 when every pivot was nonzero; otherwise the step whose column held
    // only zeros from its row down (n for the last pivot), where the exact
    // elimination stops as the 80-bit one would.
    int zeroPivotStep = 0;
    // The exact answer: for a nonzero last pivot, the back substitution's
    // values; otherwise the ranks, the reduced row echelon form and the
    // general solution.
    ExactSolution solution;
};

// The elimination step by step, each step handed to onStep as soon as it is
// done (the caller keeps what it needs: the engine holds only the current
// matrix), and then the exact answer.
ExactElimination EliminateExactly(const ExactSystem &system, const std::function<void(const ExactStep &)> &onStep,
                                  const std::atomic<bool> &cancel = NeverCancelled);
