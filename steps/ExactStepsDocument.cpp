/*
 * Builds the document that shows a solve in exact fractions. EliminateExactly does the arithmetic
 * and reports each step through a callback; the steps are kept, then written out in order, each
 * matrix marked against the one before it. The ending depends on the number of solutions: X as
 * fractions and decimals when there is one, otherwise the ranks, the reduced echelon form and, for
 * infinitely many, the general solution. A local Writer gathers the blocks and gives the document
 * up at the end.
 */
#include "ExactStepsDocument.h"

#include <algorithm>
#include <string>

namespace {

std::u16string Int(int value)
{
    const std::string text = std::to_string(value);
    return {text.begin(), text.end()};
}

std::u16string Text(const Fraction &value)
{
    const std::string text = value.Text();
    return {text.begin(), text.end()};
}

// A span of text alone: the number is 0 and the flag false because no long double stands behind a
// fraction.
StepsSpan Words(std::u16string text, StepsMark mark = StepsMark::None)
{
    return {std::move(text), 0, false, mark};
}

class Writer {
public:
    Writer(int order, char16_t separator) : n_(order) { document_.separator = separator; }

    void line(StepsParagraph::Style style, std::u16string text)
    {
        document_.blocks.emplace_back(StepsParagraph{style, {Words(std::move(text))}});
    }

    // [A | B] as fractions; the pivot of step k and the entries it changed marked.
    void matrix(const std::vector<std::vector<Fraction>> &rows, int k = 0,
                const std::vector<std::vector<Fraction>> *before = nullptr, int pivotRow = 0)
    {
        // With the default arguments no cell is marked, which is how the input matrix and the
        // echelon form are written.
        StepsTable table = AugmentedMatrixTable(n_);
        for (int i = 1; i <= n_; ++i) {
            std::vector<StepsSpan> &row = table.rows.emplace_back();
            const bool exchanged = k > 0 && pivotRow != k && (i == k || i == pivotRow);
            row.push_back(Words(Int(i), exchanged ? StepsMark::Exchanged : StepsMark::None));
            // The row's place before the exchange, needed because "before" still has the old
            // order. With k = 1 and pivotRow = 3, row 1 is compared with old row 3 and row 3 with
            // old row 1; comparing place by place would mark entries that only moved.
            const int from = i == k ? pivotRow : i == pivotRow ? k : i;
            for (int j = 1; j <= n_ + 1; ++j) {
                const Fraction &entry = rows[std::size_t(i - 1)][std::size_t(j - 1)];
                StepsMark mark = StepsMark::None;
                // Rows above k and row k itself are not altered by the elimination of step k, so
                // only rows below it can get the Changed mark.
                if (k > 0 && i == k && j == k)
                    mark = StepsMark::Pivot;
                else if (before && i > k && !(entry == (*before)[std::size_t(from - 1)][std::size_t(j - 1)]))
                    mark = StepsMark::Changed;
                row.push_back(Words(Text(entry), mark));
            }
        }
        document_.blocks.emplace_back(std::move(table));
    }

    // Leaves the writer's document moved from, so this is the last call on a writer.
    StepsDocument take() { return std::move(document_); }

private:
    const int n_;
    StepsDocument document_;
};

bool IsZero(const Fraction &value)
{
    // Compares text, so it relies on zero having the numerator "0", without sign or extra digits.
    return value.numerator == "0";
}

// "3 − 2·x[2] + 1/2·x[3]": a particular value and each free unknown's share.
std::u16string GeneralValue(const ExactSolution &solution, int i)
{
    // Joins the non-zero parts, turning each coefficient's sign into the operator before it. With
    // a particular value of 0 and shares −1 and 2 of x[2] and x[3], the first term starts the text
    // as "−x[2]" and the second appends " + 2·x[3]".
    std::u16string text;
    const Fraction &particular = solution.x[std::size_t(i - 1)];
    if (!IsZero(particular))
        text = Text(particular);
    for (std::size_t k = 0; k < solution.freeUnknowns.size(); ++k) {
        // A copy, since the sign is cut from it below while the solution stays const.
        Fraction c = solution.nullSpace[k][std::size_t(i - 1)];
        if (IsZero(c))
            continue;
        const bool negative = c.numerator.front() == '-';
        if (negative)
            c.numerator.erase(0, 1);
        const std::u16string unknown = u"x[" + Int(solution.freeUnknowns[k]) + u"]";
        // The sign is already gone, so a share of −1 also loses its factor and shows as the bare
        // unknown.
        const std::u16string term = c == Fraction{"1", "1"} ? unknown : Text(c) + u"·" + unknown;
        if (text.empty())
            text = negative ? u"−" + term : term;
        else
            text += (negative ? u" − " : u" + ") + term;
    }
    // No part was non-zero: the unknown is 0 whatever the free ones are.
    return text.empty() ? u"0" : text;
}

} // namespace

StepsDocument MakeExactStepsDocument(const ExactSystem &system, char16_t separator, const std::atomic<bool> &cancel)
{
    const int n = system.order;
    Writer writer(n, separator);
    writer.line(StepsParagraph::Title, u"Ход решения в дробях");
    writer.line(StepsParagraph::Line, u"Система A·X = B порядка " + Int(n)
                                          + u": те же шаги над точными значениями введённых чисел, в несократимых "
                                            u"дробях.");
    // The matrix as read comes with the answer, after the steps: they are
    // kept until then.
    std::vector<ExactStep> steps;
    // Each step is copied in the callback. If cancel ends the elimination, the exception leaves
    // from here and no document is returned.
    const ExactElimination elimination =
        EliminateExactly(system, [&steps](const ExactStep &step) { steps.push_back(step); }, cancel);
    writer.line(StepsParagraph::Heading, u"Расширенная матрица [A | B]");
    writer.matrix(elimination.augmented);
    // Points at the matrix the next step started from: first the input, then the matrix inside the
    // previous element of steps. The vector no longer grows, so these pointers hold.
    const std::vector<std::vector<Fraction>> *before = &elimination.augmented;
    for (const ExactStep &step : steps) {
        const int k = step.step, p = step.pivotRow;
        writer.line(StepsParagraph::Heading, u"Шаг " + Int(k));
        // The pivot is read at [k][k] of the matrix after the step: the exchange brought it there
        // and the elimination leaves row k alone. The row named at the end is p, its place before
        // the exchange.
        writer.line(StepsParagraph::Line, u"Ведущий элемент в столбце " + Int(k) + u": a[" + Int(k) + u"][" + Int(k)
                                              + u"] = [" + Text(step.matrix[std::size_t(k - 1)][std::size_t(k - 1)])
                                              + u"], строка " + Int(p) + u".");
        writer.line(StepsParagraph::Line, step.exchanged ? u"Перестановка строк " + Int(k) + u" ↔ " + Int(p) + u"."
                                                         : std::u16string(u"Без перестановки."));
        if (!step.multipliers.empty()) {
            writer.line(StepsParagraph::Line, u"Множители:");
            // Multiplier number m, from 0, belongs to row k + 1 + m: in step 2 the first one is
            // m[3][2].
            for (std::size_t m = 0; m < step.multipliers.size(); ++m)
                writer.line(StepsParagraph::Item,
                            u"m[" + Int(k + 1 + int(m)) + u"][" + Int(k) + u"] = " + Text(step.multipliers[m]));
        }
        writer.line(StepsParagraph::Line, u"Матрица после шага " + Int(k) + u":");
        writer.matrix(step.matrix, k, before, p);
        // Only after the matrix is written, or the step would be compared with itself and show no
        // change.
        before = &step.matrix;
    }

    const ExactSolution &solution = elimination.solution;
    if (elimination.zeroPivotStep != 0)
        writer.line(StepsParagraph::Failure, u"Шаг " + Int(elimination.zeroPivotStep) + u": в столбце "
                                                 + Int(elimination.zeroPivotStep)
                                                 + u" от этой строки вниз только нули, исключение остановлено.");
    if (solution.count == SolutionCount::One) {
        writer.line(StepsParagraph::Heading, u"Решение X точно");
        for (int i = 1; i <= n; ++i) {
            const Fraction &x = solution.x[std::size_t(i - 1)];
            writer.line(StepsParagraph::Item, u"x[" + Int(i) + u"] = " + Text(x) + u" ≈ "
                                                  + Significant(x, 30).Text(separator));
        }
        // The single solution ends here, so what follows deals only with systems that have none or
        // infinitely many.
        return writer.take();
    }
    writer.line(StepsParagraph::Heading, u"Ранги");
    writer.line(StepsParagraph::Line,
                u"Ранг A = " + Int(solution.rankA) + u", ранг [A|B] = " + Int(solution.rankAB) + u", порядок " + Int(n)
                    + (solution.count == SolutionCount::None ? u": система несовместна."
                                                              : u": система имеет бесконечно много решений."));
    writer.line(StepsParagraph::Line, u"Приведённая ступенчатая форма [A | B]:");
    writer.matrix(solution.rref);
    if (solution.count == SolutionCount::Infinitely) {
        writer.line(StepsParagraph::Heading, u"Общее решение");
        std::u16string free;
        for (int unknown : solution.freeUnknowns)
            free += (free.empty() ? u"x[" : u", x[") + Int(unknown) + u"]";
        writer.line(StepsParagraph::Line, u"Свободные неизвестные: " + free + u" — любые числа.");
        // Free unknowns are listed above as arbitrary; only the others get a formula in terms of
        // them.
        for (int i = 1; i <= n; ++i)
            if (std::find(solution.freeUnknowns.begin(), solution.freeUnknowns.end(), i)
                == solution.freeUnknowns.end())
                writer.line(StepsParagraph::Item, u"x[" + Int(i) + u"] = " + GeneralValue(solution, i));
    }
    return writer.take();
}
