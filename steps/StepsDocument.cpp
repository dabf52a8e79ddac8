/*
 * Turns a SolveRecord into paragraphs and tables that show the working, and words the sentence for
 * a failed solve. Nothing is solved again: every number comes from the record, and the marks from
 * comparing its matrices before and after a step. Writer hands each block to a sink as it is
 * finished, holding back one paragraph that is still being filled; a new paragraph, a table or the
 * end of the document sends it on. MakeStepsDocument is the same path with a sink that collects
 * the blocks.
 */
#include "StepsDocument.h"

#include "NumberText.h"
#include "SolveStatusText.h"

#include <cmath>
#include <utility>

namespace {

std::u16string Int(int value) { return IntegerText(value); }

// "a[i][j]", "m[i][k]": an element by its indices.
std::u16string Element(std::u16string_view name, int i, int j)
{
    return std::u16string(name) + u'[' + Int(i) + u"][" + Int(j) + u']';
}

std::u16string Indexed(std::u16string_view name, int i)
{
    return std::u16string(name) + u'[' + Int(i) + u']';
}

// Writes one document, block by block, each handed on once it is complete.
class Writer {
public:
    // The record, options and sink are held by reference and must outlive the writer.
    Writer(const SolveRecord &record, const StepsOptions &options, const StepsSink &sink)
        : record_(record), options_(options), n_(record.Order), sink_(sink)
    {
    }

    void write();

private:
    StepsSpan value(long double v, StepsMark mark = StepsMark::None) const
    {
        // The span keeps v beside its text, so FullTextOf can still give all digits when six are
        // shown.
        return {options_.full ? FullText(v, options_.separator) : SixDigitText(v, options_.separator), v, true, mark};
    }
    static StepsSpan words(std::u16string text) { return {std::move(text), 0, false, StepsMark::None}; }
    // A value after an operator: in parentheses when negative, as in 2 − (-8).
    void operand(std::vector<StepsSpan> &spans, long double v) const
    {
        StepsSpan shown = value(v);
        // The sign is taken from the text, so the parentheses match what is printed rather than
        // the value behind it.
        const bool negative = shown.text.front() == u'-';
        if (negative)
            spans.push_back(words(u"("));
        spans.push_back(std::move(shown));
        if (negative)
            spans.push_back(words(u")"));
    }

    // A new paragraph, filled by the caller; the one before it goes on.
    StepsParagraph &paragraph(StepsParagraph::Style style)
    {
        // The reference returned is to pending_ itself: the next paragraph, line or table sends
        // off or replaces its content, so a caller must finish filling it before starting another.
        flush();
        pending_ = StepsParagraph{style, {}};
        hasPending_ = true;
        return pending_;
    }
    void flush()
    {
        if (hasPending_)
            sink_(StepsBlock(std::move(pending_)));
        // Makes a second flush harmless, as when a table follows a paragraph already sent.
        hasPending_ = false;
    }
    void line(StepsParagraph::Style style, std::u16string text) { paragraph(style).spans.push_back(words(std::move(text))); }

    void input();
    void step(const EliminationStep &step);
    void matrix(int k, const AugmentedMatrix &before, const AugmentedMatrix &after, const EliminationStep *step);
    void backSubstitution();
    void solution();

    const SolveRecord &record_;
    const StepsOptions &options_;
    const int n_;
    const StepsSink &sink_;
    // Not an optional: GCC with the sanitizers takes its moved-from vector for uninitialized.
    StepsParagraph pending_;
    bool hasPending_ = false;
};

void Writer::write()
{
    line(StepsParagraph::Title, u"Ход решения");
    line(StepsParagraph::Line, u"Система A·X = B порядка " + Int(n_)
                                   + u", метод Гаусса с выбором ведущего элемента по столбцу.");
    line(StepsParagraph::Line, u"Обозначения: [ ] — ведущий элемент, * — элемент изменён на этом шаге, ↔ — строка "
                               u"переставлена. Строки нумеруются по их месту в рабочей матрице на каждом шаге.");
    input();
    if (n_ == 1)
        line(StepsParagraph::Line, u"Прямой ход не нужен: в системе одно уравнение.");
    for (const EliminationStep &s : record_.Steps)
        step(s);
    // Step is 0 for a failure in the back substitution. That case still shows the rows completed
    // before it; a failure in the elimination means the back substitution never began, so its
    // heading is left out.
    const bool failedInElimination = record_.Failure && record_.Failure->Step != 0;
    if (!failedInElimination)
        backSubstitution();
    if (record_.Failure)
        line(StepsParagraph::Failure, FailureSentence(*record_.Failure, n_));
    else
        solution();
    // Without this the last paragraph would stay in pending_ and be lost.
    flush();
}

void Writer::input()
{
    line(StepsParagraph::Heading, u"Расширенная матрица [A | B]");
    matrix(0, record_.Input(), record_.Input(), nullptr);
}

void Writer::step(const EliminationStep &s)
{
    const int k = s.Step;
    const int p = s.PivotRow;
    // The rows before this step's exchange, so p and the tied rows below are numbered as the pivot
    // search saw them.
    const AugmentedMatrix before = record_.Working(k - 1);
    const bool failedHere = record_.Failure && record_.Failure->Step == k;
    line(StepsParagraph::Heading, u"Шаг " + Int(k));

    // Stays usable until the next paragraph starts, which is why the remark about ties is added
    // before the exchange line.
    StepsParagraph &pivot = paragraph(StepsParagraph::Line);
    pivot.spans = {words(u"Ведущий элемент в столбце " + Int(k) + u": " + Element(u"a", p, k) + u" = "),
                   value(s.Pivot, StepsMark::Pivot), words(u", строка " + Int(p) + u".")};
    // Rows of the same magnitude: the upper one is kept.
    std::u16string ties;
    // Counts the ties for the comma and for singular or plural. With 2, −5 and 5 in column 1 the
    // pivot is row 2, and row 3 is named as its equal. A zero pivot ties with every other row from
    // k down.
    int tied = 0;
    for (int i = k; i <= n_; ++i)
        if (i != p && std::fabs(before(i, k)) == std::fabs(s.Pivot))
            ties += (tied++ ? u", " : u"") + Int(i);
    if (tied > 0)
        pivot.spans.push_back(words((tied == 1 ? u" Столько же по модулю в строке " : u" Столько же по модулю в строках ")
                                    + ties + u": из равных берётся верхняя."));

    if (s.Exchanged())
        line(StepsParagraph::Line, u"Перестановка строк " + Int(k) + u" ↔ " + Int(p) + u".");
    else
        line(StepsParagraph::Line, u"Без перестановки.");

    // The entries of the step's rows once exchanged, as the multipliers read them.
    const auto exchanged = [&](int i, int j) { return before(i == k ? p : i == p ? k : i, j); };
    // Empty when the step failed at its very first multiplier; the heading is then left out.
    if (!s.Multipliers.empty()) {
        line(StepsParagraph::Line, u"Множители:");
        for (const RecordedMultiplier &m : s.Multipliers) {
            std::vector<StepsSpan> &item = paragraph(StepsParagraph::Item).spans;
            item = {words(Element(u"m", m.Row, k) + u" = " + Element(u"a", m.Row, k) + u" / " + Element(u"a", k, k)
                          + u" = "),
                    value(exchanged(m.Row, k)), words(u" / ")};
            operand(item, exchanged(k, k));
            item.insert(item.end(), {words(u" = "), value(m.Value)});
        }
    }

    line(StepsParagraph::Line, failedHere ? u"Матрица в момент сбоя:" : u"Матрица после шага " + Int(k) + u":");
    matrix(k, before, record_.Working(k), &s);
}

} // namespace

StepsTable AugmentedMatrixTable(int order)
{
    // Each row starts with a cell for its number, so the header starts with an empty one. At order
    // 3 the header is "", 1, 2, 3, B, and ruleBefore is 4, the index of B counted from 0.
    StepsTable table;
    table.header.push_back(u"");
    for (int j = 1; j <= order; ++j)
        table.header.push_back(Int(j));
    table.header.push_back(u"B");
    table.ruleBefore = order + 1;
    return table;
}

namespace {

// The working matrix after step k (0: as read), with its marks against the
// matrix before the step.
void Writer::matrix(int k, const AugmentedMatrix &before, const AugmentedMatrix &after, const EliminationStep *step)
{
    StepsTable table = AugmentedMatrixTable(n_);

    // Without a step p is 0, which matches no row.
    const int p = step ? step->PivotRow : 0;
    table.rows.reserve(std::size_t(n_));
    for (int i = 1; i <= n_; ++i) {
        std::vector<StepsSpan> &row = table.rows.emplace_back();
        row.reserve(std::size_t(n_ + 2));
        const bool exchanged = step && step->Exchanged() && (i == k || i == p);
        row.push_back({Int(i), 0, false, exchanged ? StepsMark::Exchanged : StepsMark::None});
        // Row i before this step's elimination, that is once exchanged.
        const int from = !step ? i : i == k ? p : i == p ? k : i;
        for (int j = 1; j <= n_ + 1; ++j) {
            // The cell stays in the row, empty, so that later columns keep their places; the
            // residue stored there is not shown.
            if (!IsLiveEntry(k, i, j)) {
                row.push_back(words(u""));
                continue;
            }
            StepsMark mark = StepsMark::None;
            if (step && i == k && j == k)
                mark = StepsMark::Pivot;
            else if (step && i > k && after(i, j) != before(from, j))
                mark = StepsMark::Changed;
            row.push_back(value(after(i, j), mark));
        }
    }
    // The table goes straight to the sink, so the paragraph that introduces it must be sent first.
    flush();
    sink_(StepsBlock(std::move(table)));
}

void Writer::backSubstitution()
{
    line(StepsParagraph::Heading, u"Обратный ход");
    // Reached only when the elimination finished, so this is the matrix after step N − 1, or the
    // input itself at order 1.
    const AugmentedMatrix a = record_.Working(int(record_.Steps.size()));
    // Holds the rows that were completed; a row that failed appears only in the failure sentence.
    for (const BackSubstitutionRow &r : record_.BackSubstitution) {
        const int i = r.Row;
        const std::u16string x = Indexed(u"x", i), b = Indexed(u"b", i), pivot = Element(u"a", i, i);
        std::vector<StepsSpan> &item = paragraph(StepsParagraph::Item).spans;
        // The last row has no known unknowns to subtract, so its formula is a plain quotient.
        if (i == n_) {
            item = {words(x + u" = " + b + u" / " + pivot + u" = "), value(a.B(i)), words(u" / ")};
        } else {
            const auto term = [&](int j) { return Element(u"a", i, j) + u'·' + Indexed(u"x", j); };
            // The sum names one term, both terms, or the first and last around an ellipsis. At
            // order 5, row 4 gives a[4][5]·x[5], row 3 (a[3][4]·x[4] + a[3][5]·x[5]), and row 2
            // (a[2][3]·x[3] + … + a[2][5]·x[5]).
            std::u16string sum = term(i + 1);
            if (n_ - i == 2)
                sum = u"(" + sum + u" + " + term(n_) + u")";
            else if (n_ - i > 2)
                sum = u"(" + sum + u" + … + " + term(n_) + u")";
            item = {words(x + u" = (" + b + u" − " + sum + u") / " + pivot + u" = ("), value(a.B(i)), words(u" − ")};
            // The formula above already ends in a minus sign, so a negative sum needs the
            // parentheses operand adds.
            operand(item, r.Sum);
            item.push_back(words(u") / "));
        }
        operand(item, a(i, i));
        item.insert(item.end(), {words(u" = "), value(r.Value)});
    }
}

void Writer::solution()
{
    line(StepsParagraph::Heading, u"Решение X");
    for (int i = 1; i <= n_; ++i)
        paragraph(StepsParagraph::Item).spans = {words(Indexed(u"x", i) + u" = "), value(record_.X[i])};
}

std::u16string KindWords(FailureKind kind)
{
    // Overflow leaves the switch for the common return, so a kind added to the enum without a case
    // here would be worded as an overflow.
    switch (kind) {
    case FailureKind::InvalidOperation:
        return u"недопустимая операция";
    case FailureKind::DivisionByZero:
        return u"деление на нуль";
    case FailureKind::Overflow:
        break;
    }
    return u"переполнение, результат вне диапазона 80-битных чисел";
}

SolveFailure::Kind StatusKind(FailureKind kind)
{
    switch (kind) {
    case FailureKind::InvalidOperation:
        return SolveFailure::InvalidOperation;
    case FailureKind::DivisionByZero:
        return SolveFailure::DivisionByZero;
    case FailureKind::Overflow:
        break;
    }
    return SolveFailure::Overflow;
}

} // namespace

std::u16string FullTextOf(const StepsSpan &span, const StepsDocument &document)
{
    // Meaningful only for a span that carries a number: a span of words stores 0 and would give
    // the text of zero.
    return FullText(span.value, document.separator);
}

void WriteStepsDocument(const SolveRecord &record, const StepsOptions &options, const StepsSink &sink)
{
    // The temporary writer lives until write returns, so its references stay valid throughout.
    Writer(record, options, sink).write();
}

StepsDocument MakeStepsDocument(const SolveRecord &record, const StepsOptions &options)
{
    StepsDocument document;
    document.separator = options.separator;
    // The sink takes each block by rvalue and moves it in, so tables are not copied.
    WriteStepsDocument(record, options, [&document](StepsBlock &&block) { document.blocks.push_back(std::move(block)); });
    return document;
}

std::u16string FailureSentence(const EliminationFailure &f, int order)
{
    // The sentence gives the place, the formula of the failed operation, the kind of failure and
    // the general status text. An overflow in Entry at step 2, row 3, column 4 is placed by those
    // three numbers and shown as a[3][4] − m[3][2]·a[2][4].
    const int k = f.Step, i = f.Row, j = f.Column;
    std::u16string where = k != 0 ? u"на шаге " + Int(k) + u", строка " + Int(i) : u"в обратном ходе, строка " + Int(i);
    // Of the two operations that have a column, Term names it inside its formula, so only Entry
    // needs it here.
    if (f.Operation == SolveOperation::Entry)
        where += u", столбец " + Int(j);

    std::u16string what;
    switch (f.Operation) {
    case SolveOperation::Multiplier:
        what = Element(u"m", i, k) + u" = " + Element(u"a", i, k) + u" / " + Element(u"a", k, k);
        // The pivot is the largest magnitude from row k down, so a zero pivot means the dividend
        // is zero as well and the quotient is 0 / 0.
        if (f.ZeroPivot)
            what = u"ведущий элемент " + Element(u"a", k, k) + u" = 0 (в столбце " + Int(k) + u" от строки " + Int(k)
                   + u" вниз одни нули), и множитель " + what + u" = 0 / 0";
        else
            what = u"множитель " + what;
        break;
    case SolveOperation::RightHandSide:
        what = Indexed(u"b", i) + u" − " + Element(u"m", i, k) + u'·' + Indexed(u"b", k);
        break;
    case SolveOperation::Entry:
        what = Element(u"a", i, j) + u" − " + Element(u"m", i, k) + u'·' + Element(u"a", k, j);
        break;
    case SolveOperation::Term:
        what = u"сумма s + " + Element(u"a", i, j) + u'·' + Indexed(u"x", j);
        break;
    case SolveOperation::Residual:
        what = Indexed(u"b", i) + u" − s";
        break;
    case SolveOperation::Solution:
        // Only x[N] divides by a pivot that no elimination step has divided by before, so the zero
        // case is worded for the last row.
        if (f.ZeroPivot && i == order) {
            what = Element(u"a", i, i) + u" = 0, и " + Indexed(u"x", i) + u" = " + Indexed(u"b", i) + u" / "
                   + Element(u"a", i, i);
            // With a zero divisor, an invalid operation means b[N] is 0 too; a non-zero b[N]
            // raises a division by zero, and the formula then stops at b[N] / a[N][N].
            if (f.Kind == FailureKind::InvalidOperation)
                what += u" = 0 / 0";
        } else {
            what = Indexed(u"x", i) + u" = (" + Indexed(u"b", i) + u" − s) / " + Element(u"a", i, i);
        }
        break;
    }
    return u"Сбой " + where + u": " + what + u" — " + KindWords(f.Kind) + u". "
           + SolveFailureText(StatusKind(f.Kind)) + u".";
}
