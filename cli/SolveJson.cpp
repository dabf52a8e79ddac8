/*
 * Turns a finished solve into one JSON object. A short-lived writer reads the result, the optional
 * record and the options, and builds the object from parts that each cope with their own missing
 * input, by null or an empty array. The result supplies the solution, the check and any refused
 * cell; the record supplies the working and the place where elimination failed; the exact findings
 * are added independently of both. Only the matrix builder needs a record without testing for it,
 * so its callers must.
 */
#include "SolveJson.h"

#include "BoxText.h"
#include "NumberText.h"
#include "StepsDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

class Writer {
public:
    Writer(const SolveResult &result, const SolveRecord *record, const JsonOptions &options)
        : result_(result), record_(record), options_(options)
    {
    }

    QJsonObject object() const;

private:
    // A text and not a JSON number, because Qt holds a fractional JSON number as a double, which
    // would drop digits of the 80-bit value.
    QJsonValue full(long double value) const { return QString::fromStdU16String(FullText(value, options_.separator)); }
    // Positions count from 1, so 0 stands for "does not apply" and becomes null: counted(0) is
    // null, counted(3) is 3.
    static QJsonValue counted(int index) { return index > 0 ? QJsonValue(index) : QJsonValue(QJsonValue::Null); }

    QJsonValue check() const;
    QJsonValue exact() const;
    QJsonValue failure() const;
    QJsonArray matrix(int k) const;
    QJsonArray steps() const;
    QJsonArray backSubstitution() const;

    // References and a bare pointer, nothing owned: the arguments of SolveJson must stay alive
    // while the object is built.
    const SolveResult &result_;
    const SolveRecord *record_;
    const JsonOptions &options_;
};

// The last kind leaves the switch for the final return, so a value without a case of its own would
// also be reported as "overflow". A new kind needs its case here. OperationName and CountName are
// built the same way.
const char *KindName(SolveFailure::Kind kind)
{
    switch (kind) {
    case SolveFailure::OrderOutOfRange:
        return "order-out-of-range";
    case SolveFailure::NotANumber:
        return "not-a-number";
    case SolveFailure::InvalidOperation:
        return "invalid-operation";
    case SolveFailure::DivisionByZero:
        return "division-by-zero";
    case SolveFailure::Overflow:
        break;
    }
    return "overflow";
}

const char *OperationName(SolveOperation operation)
{
    switch (operation) {
    case SolveOperation::Multiplier:
        return "multiplier";
    case SolveOperation::RightHandSide:
        return "right-hand-side";
    case SolveOperation::Entry:
        return "entry";
    case SolveOperation::Term:
        return "term";
    case SolveOperation::Residual:
        return "residual";
    case SolveOperation::Solution:
        break;
    }
    return "solution";
}

// The keys up to "exact" are present for a solved and a failed system alike, so a script can read
// them without testing first; after a failure "x" and "values" are empty arrays. The three keys of
// the working appear only when steps are asked for. QJsonObject keeps its keys sorted, so the
// order of these assignments does not show in the output.
QJsonObject Writer::object() const
{
    QJsonObject object;
    object["order"] = result_.order;
    QJsonArray x, values;
    if (!result_.failure) {
        for (int i = 1; i <= result_.order; ++i) {
            x.append(QString::fromStdU16String(result_.xTexts[std::size_t(i - 1)]));
            values.append(full(result_.x[i]));
        }
    }
    object["x"] = x;
    object["values"] = values;
    object["check"] = check();
    object["failure"] = failure();
    object["exact"] = exact();
    if (options_.steps) {
        // matrix() dereferences the record, so it is tested here; 0 asks for the matrix before the
        // first step. A cell refused in reading leaves no record, and the array is then empty.
        object["augmented_matrix"] = record_ ? matrix(0) : QJsonArray();
        object["steps"] = steps();
        object["back_substitution"] = backSubstitution();
    }
    return object;
}

QJsonValue Writer::check() const
{
    if (result_.failure)
        return QJsonValue::Null;
    const SolutionCheck &check = result_.check;
    QJsonObject object;
    object["condition_estimate"] = full(ConditionNumber(check));
    object["reciprocal_condition"] = full(check.rcond);
    // The backward error is optional even for a solved system, and its absence is written as null,
    // not as zero.
    object["backward_error"] = check.backwardError ? full(*check.backwardError) : QJsonValue(QJsonValue::Null);
    object["warned"] = check.nearSingular;
    return object;
}

const char *CountName(SolutionCount count)
{
    switch (count) {
    case SolutionCount::One:
        return "one";
    case SolutionCount::None:
        return "none";
    case SolutionCount::Infinitely:
        break;
    }
    return "infinitely";
}

QJsonArray FractionTexts(const std::vector<Fraction> &values)
{
    QJsonArray texts;
    for (const Fraction &value : values)
        texts.append(QString::fromStdString(value.Text()));
    return texts;
}

// The exact answer's verdict and the true error of X; with --exact also the
// solution itself: fractions, and for infinitely many the free unknowns and
// a basis of the null space.
QJsonValue Writer::exact() const
{
    // Does not look at result_.failure: a system whose 80-bit elimination failed can still have an
    // exact verdict, such as "none" or "infinitely".
    if (!options_.exact)
        return QJsonValue::Null;
    const ExactFindings &findings = *options_.exact;
    const ExactSolution &solution = findings.solution;
    QJsonObject object;
    object["count"] = CountName(solution.count);
    object["rank_a"] = solution.rankA;
    object["rank_ab"] = solution.rankAB;
    // A default QJsonValue is null, and stays so when there is no true error to give.
    QJsonValue error;
    // JSON has no infinity, so the text "INF" takes its place; relative is read only for a finite
    // error.
    if (findings.error)
        error = findings.error->infinite ? QStringLiteral("INF")
                                         : QString::fromStdU16String(findings.error->relative.Text(options_.separator));
    object["error"] = error;
    if (findings.fractions) {
        object["x"] = FractionTexts(solution.x);
        QJsonArray free, basis;
        for (int unknown : solution.freeUnknowns)
            free.append(unknown);
        for (const std::vector<Fraction> &vector : solution.nullSpace)
            basis.append(FractionTexts(vector));
        object["free_unknowns"] = free;
        object["null_space"] = basis;
    }
    return object;
}

// Reading stops at a cell: its line and its place on the line (B's is n + 1).
QJsonValue Writer::failure() const
{
    if (!result_.failure)
        return QJsonValue::Null;
    const SolveFailure &failure = *result_.failure;
    QJsonObject object;
    object["message"] = QString::fromStdU16String(BoxText(failure.message));
    object["kind"] = KindName(failure.kind);
    // The stage starts as "reading" and the four places as null; each branch below overwrites only
    // what it knows.
    QJsonValue stage = "reading", operation, step, row, column;
    bool zeroPivot = false;
    const SolveStop &stop = result_.stop;
    if (stop.stage == SolveStop::ReadingA || stop.stage == SolveStop::ReadingB) {
        row = stop.row;
        // B follows the n columns of A, so with order 3 a refused cell of B is in column 4.
        column = stop.stage == SolveStop::ReadingA ? stop.column : result_.order + 1;
    } else if (record_ && record_->Failure) {
        const EliminationFailure &at = *record_->Failure;
        // Step 0 marks the back substitution, which belongs to no elimination step. A failure
        // there in row 2 gives "back-substitution", step null and row 2.
        stage = at.Step != 0 ? "elimination" : "back-substitution";
        operation = OperationName(at.Operation);
        step = counted(at.Step);
        row = counted(at.Row);
        column = counted(at.Column);
        zeroPivot = at.ZeroPivot;
    }
    object["stage"] = stage;
    object["operation"] = operation;
    object["step"] = step;
    object["row"] = row;
    object["column"] = column;
    object["zero_pivot"] = zeroPivot;
    return object;
}

// The working matrix after step k, rows of n + 1 values (B's last); null
// for the entries below the diagonal of the earlier steps' columns, which
// nothing reads again, as «Ход решения» leaves them empty.
QJsonArray Writer::matrix(int k) const
{
    // Needs a record: object() tests for one before asking for matrix 0, and steps() before its
    // loop.
    const AugmentedMatrix a = record_->Working(k);
    const int n = record_->Order;
    QJsonArray rows;
    for (int i = 1; i <= n; ++i) {
        QJsonArray row;
        // The loop runs one past n to take in B: order 3 gives rows of four values. Entries no
        // longer live keep their place as null, so a column's position never shifts.
        for (int j = 1; j <= n + 1; ++j)
            row.append(IsLiveEntry(k, i, j) ? full(a(i, j)) : QJsonValue(QJsonValue::Null));
        rows.append(row);
    }
    return rows;
}

QJsonArray Writer::steps() const
{
    QJsonArray steps;
    if (!record_)
        return steps;
    for (const EliminationStep &s : record_->Steps) {
        QJsonObject step;
        step["step"] = s.Step;
        step["pivot_row"] = s.PivotRow;
        step["pivot"] = full(s.Pivot);
        step["exchanged"] = s.Exchanged();
        QJsonArray multipliers;
        for (const RecordedMultiplier &m : s.Multipliers)
            multipliers.append(QJsonObject{{"row", m.Row}, {"value", full(m.Value)}});
        step["multipliers"] = multipliers;
        // Each step carries the whole matrix as it stands after that step, so the output grows
        // roughly with the cube of the order: 30 steps of 30 rows by 31 values are 27,900 entries.
        step["matrix"] = matrix(s.Step);
        steps.append(step);
    }
    return steps;
}

QJsonArray Writer::backSubstitution() const
{
    QJsonArray rows;
    if (!record_)
        return rows;
    // Rows are written in the order in which they were recorded, each with its own row number, so
    // a reader need not rely on the position in the array.
    for (const BackSubstitutionRow &r : record_->BackSubstitution)
        rows.append(QJsonObject{{"row", r.Row}, {"sum", full(r.Sum)}, {"value", full(r.Value)}});
    return rows;
}

} // namespace

QByteArray SolveJson(const SolveResult &result, const SolveRecord *record, const JsonOptions &options)
{
    // The Writer is a temporary that lives until the end of this statement, long enough for the
    // references it holds; the finished object refers to none of them.
    return QJsonDocument(Writer(result, record, options).object()).toJson(QJsonDocument::Indented);
}
