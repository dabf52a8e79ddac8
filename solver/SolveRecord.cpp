#include "SolveRecord.h"

#include "Elimination.h"

namespace {

void Append(std::vector<long double> &matrices, const TMatrix &a, const TVector &b, int n)
{
    for (int i = 1; i <= n; ++i) {
        matrices.insert(matrices.end(), &a[i][1], &a[i][1] + n);
        matrices.push_back(b[i]);
    }
}

// Keeps what the loops report in the record; the operation announced last is
// the one a failure comes from.
class Recorder {
public:
    explicit Recorder(SolveRecord &record) : record_(record) {}

    void Next(SolveOperation operation, int step, int row, int column)
    {
        next_.Operation = operation;
        next_.Step = step;
        next_.Row = row;
        next_.Column = column;
    }
    void Pivot(int k, int p, long double value)
    {
        EliminationStep &step = record_.Steps.emplace_back();
        step.Step = k;
        step.PivotRow = p;
        step.Pivot = value;
        step.Multipliers.reserve(std::size_t(record_.Order - k));
    }
    void Multiplier(int, int i, long double m) { record_.Steps.back().Multipliers.push_back({i, m}); }
    void StepDone(int, const TMatrix &a, const TVector &b) { Append(record_.Matrices, a, b, record_.Order); }
    void Solved(int i, long double s, long double x)
    {
        record_.BackSubstitution.push_back({i, s, x});
        record_.X[i] = x;
    }

    // The failure of the operation announced last, on the working a and b
    // as it left them.
    void Failed(FailureKind kind, const TMatrix &a, const TVector &b)
    {
        EliminationFailure failure = next_;
        failure.Kind = kind;
        if (failure.Operation == SolveOperation::Multiplier)
            failure.ZeroPivot = a[failure.Step][failure.Step] == 0;
        else if (failure.Operation == SolveOperation::Solution)
            failure.ZeroPivot = a[failure.Row][failure.Row] == 0;
        if (failure.Step != 0)
            Append(record_.Matrices, a, b, record_.Order);
        record_.Failure = failure;
    }

private:
    SolveRecord &record_;
    EliminationFailure next_;
};

} // namespace

// Every operation tested, whatever the size of the entries: GaussSolve's
// untested loops compute the same values and fail at the same operations.
SolveRecord RecordSolve(const TMatrix &A, const TVector &B, int N)
{
    SolveRecord record;
    record.Order = N;
    record.Matrices.reserve(std::size_t(N * N * (N + 1)));
    Append(record.Matrices, A, B, N);
    record.Steps.reserve(std::size_t(N - 1));
    record.BackSubstitution.reserve(std::size_t(N));

    TMatrix a = A;
    TVector b = B;
    TVector x;
    Recorder recorder(record);
    try {
        Elimination::Eliminate<true>(a, b, N, recorder);
        Elimination::BackSubstitute(a, b, N, x, -1, recorder);
    } catch (const EInvalidOp &) {
        recorder.Failed(FailureKind::InvalidOperation, a, b);
    } catch (const EZeroDivide &) {
        recorder.Failed(FailureKind::DivisionByZero, a, b);
    } catch (const EOverflow &) {
        recorder.Failed(FailureKind::Overflow, a, b);
    }
    return record;
}
