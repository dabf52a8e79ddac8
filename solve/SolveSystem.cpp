/*
 * Reads the typed coefficients into the caller's storage, solves the system there, then formats
 * and checks X. The stop is set ahead of each stage, so when an exception ends the work it already
 * names the place, and conversion and math errors come back as data in the result.
 */
#include "SolveSystem.h"

#include "Exceptions.h"
#include "NumberText.h"

namespace {

SolveFailure::Kind KindOf(const EMathError &failure)
{
    if (dynamic_cast<const EOverflow *>(&failure))
        return SolveFailure::Overflow;
    if (dynamic_cast<const EZeroDivide *>(&failure))
        return SolveFailure::DivisionByZero;
    // Any other EMathError counts as an invalid operation.
    return SolveFailure::InvalidOperation;
}

} // namespace

SolveResult SolveSystem(const SystemTexts &texts, char16_t separator, const SystemValues &values)
{
    SolveResult result;
    const int n = texts.order;
    result.order = n;
    SolveStop &at = result.stop;
    if (n < 1 || n > MaxOrder) {
        result.failure = SolveFailure{SolveFailure::OrderOutOfRange, {}, {}};
        return result;
    }

    try {
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= n; ++j) {
                // If the text at row 2, column 3 is rejected, the stop still holds 2 and 3.
                at = {SolveStop::ReadingA, i, j};
                values.A[i][j] = CoefficientFromText(texts.a(i, j), separator);
            }
        }
        for (int i = 1; i <= n; ++i) {
            at = {SolveStop::ReadingB, i, 0};
            values.B[i] = CoefficientFromText(texts.b(i), separator);
        }
        at = {SolveStop::Solving};
        GaussSolve(values.A, values.B, n, values.X);
    } catch (const EConvertError &failure) {
        result.failure = SolveFailure{SolveFailure::NotANumber, failure.Message(), std::current_exception()};
        return result;
    } catch (const EMathError &failure) {
        result.failure = SolveFailure{KindOf(failure), failure.Message(), std::current_exception()};
        return result;
    }

    result.xTexts.reserve(n);
    for (int i = 1; i <= n; ++i) {
        result.x[i] = values.X[i];
        // Filled from index 0, while x counts from 1: the text of x[1] is xTexts[0].
        result.xTexts.push_back(ResultText(values.X[i], separator));
    }
    result.check = CheckSolution(values.A, values.B, n, values.X);
    at = {SolveStop::Done};
    return result;
}
