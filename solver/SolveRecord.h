#pragma once

#include "SolveOperation.h"
#include "biblio.h"

#include <optional>
#include <vector>

// Everything one solve computes, kept for showing the working: made on demand
// by running GaussSolve's elimination again on the same A, B and N, with the
// operations tested one by one, so each value is the one GaussSolve computes,
// bit for bit, and a failure is named at the operation that raised it.

// A working matrix [a | b] of order N, as a record holds it: columns 1 … N
// are a, column N + 1 is b; rows and columns from 1. A view: valid while the
// record it came from is.
class AugmentedMatrix {
public:
    AugmentedMatrix(const long double *values, int n) : values_(values), n_(n) {}

    int Order() const { return n_; }
    long double operator()(int i, int j) const { return values_[(i - 1) * (n_ + 1) + (j - 1)]; }
    long double A(int i, int j) const { return (*this)(i, j); }
    long double B(int i) const { return (*this)(i, n_ + 1); }

private:
    const long double *values_;
    int n_;
};

struct RecordedMultiplier {
    int Row = 0; // i
    long double Value = 0;
};

// Step k of the elimination; its working rows are SolveRecord::Working(k).
struct EliminationStep {
    int Step = 0;          // k
    int PivotRow = 0;      // p, chosen before the exchange
    long double Pivot = 0; // a[p][k], the largest in magnitude, the upper row on ties
    std::vector<RecordedMultiplier> Multipliers; // rows k + 1 … N in order, up to a failure

    bool Exchanged() const { return PivotRow != Step; }
};

// One row of the back substitution: x[i] = (b[i] − s) / a[i][i], with
// s = a[i][i+1]·x[i+1] + … + a[i][N]·x[N] summed left to right (0 for row N).
struct BackSubstitutionRow {
    int Row = 0;
    long double Sum = 0;
    long double Value = 0;
};

// The kinds of failure GaussSolve raises: EInvalidOp, EZeroDivide, EOverflow.
enum class FailureKind { InvalidOperation, DivisionByZero, Overflow };

// Where and why a solve stopped.
struct EliminationFailure {
    FailureKind Kind = FailureKind::InvalidOperation;
    SolveOperation Operation = SolveOperation::Multiplier;
    int Step = 0;   // k during the elimination; 0 in the back substitution
    int Row = 0;    // i
    int Column = 0; // j of an Entry or a Term; 0 for the others
    // The divisor was a zero pivot: a[k][k] for a multiplier (0/0), a[N][N]
    // for x[N] (b[N]/0 divides by zero, 0/0 is invalid).
    bool ZeroPivot = false;

    bool operator==(const EliminationFailure &) const = default;
};

struct SolveRecord {
    int Order = 0;
    std::vector<EliminationStep> Steps; // 1 … N − 1, up to a failure
    std::vector<BackSubstitutionRow> BackSubstitution; // rows N, N − 1, … in the order computed
    // x[1..N] of a solve that succeeded; after a failure, the elements the
    // back substitution reached (those GaussSolve has written into X), the
    // others 0.
    TVector X;
    std::optional<EliminationFailure> Failure;
    // [A | B] as given, then the working rows after each step in turn, N + 1
    // values a row, in one block: some 440 kB at order 30 in one allocation,
    // which malloc then keeps for the next record rather than handing back
    // to the system and faulting in again page by page.
    std::vector<long double> Matrices;

    bool Solved() const { return !Failure; }
    AugmentedMatrix Input() const { return Working(0); }
    // After step k (1 … Steps.size()); for the step where the solve failed,
    // as the failing operation found them (the operation wrote nothing).
    // Entries left of column k are what the loops leave there: the residue
    // a[i][j] − m·a[j][j] of an earlier step (zero or a rounding error), not
    // exchanged with the rest of its row, since nothing reads it again.
    AugmentedMatrix Working(int k) const
    {
        return {Matrices.data() + std::size_t(k) * std::size_t(Order * (Order + 1)), Order};
    }
};

// Records the solve of A·X = B of order N (1 … MaxOrder), successful or not;
// raises nothing.
SolveRecord RecordSolve(const TMatrix &A, const TVector &B, int N);
