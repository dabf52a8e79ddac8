/*
 * Converts the texts of A and B to numbers, solves the system in the caller's storage and returns
 * X as texts. The step is set before the work it names, so if a call throws, the caller can still
 * tell where it stopped.
 */
#include "SolveTexts.h"

#include "NumberText.h"

std::vector<std::u16string> SolveTexts(const SystemTexts &texts, char16_t separator, const SystemValues &values,
                                       SolveStep *step)
{
    SolveStep unused;
    // With no step given, a local one takes the writes, which spares a null test at each.
    SolveStep &at = step ? *step : unused;
    const int n = texts.order;

    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) {
            at = {SolveStep::ReadingA, i, j};
            values.A[i][j] = CoefficientFromText(texts.a(i, j), separator);
        }
    }
    for (int i = 1; i <= n; ++i) {
        at = {SolveStep::ReadingB, i, 0};
        values.B[i] = CoefficientFromText(texts.b(i), separator);
    }
    at = {SolveStep::Solving};
    GaussSolve(values.A, values.B, n, values.X);

    std::vector<std::u16string> solution;
    solution.reserve(n);
    // X counts from 1 and the result from 0: X[1] becomes solution[0]. The step stays at Solving
    // until every text is made.
    for (int i = 1; i <= n; ++i)
        solution.push_back(ResultText(values.X[i], separator));
    at = {SolveStep::Done};
    return solution;
}
