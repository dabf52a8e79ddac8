/*
 * Turns the results of the ordinary and the exact solve into the status line's Russian wording.
 * SolveStatusOf() picks the line and its warning flag, leaving the words to the other functions,
 * which keep no state and just build strings from their arguments.
 */
#include "SolveStatusText.h"

#include "NumberText.h"

SolveStatus SolveStatusOf(const SolveResult &result, char16_t separator)
{
    // The stop is looked at only after a failure; a success can still be a warning, when the
    // matrix is nearly singular.
    if (!result.failure)
        return {CheckStatusText(result.check, separator), result.check.nearSingular};
    switch (result.stop.stage) {
    case SolveStop::CheckingOrder:
        return {OrderRefusalText(), true};
    case SolveStop::ReadingA:
        return {RejectedCoefficientText(result.stop.row, result.stop.column), true};
    case SolveStop::ReadingB:
        return {RejectedRightHandSideText(result.stop.row), true};
    case SolveStop::Solving:
    case SolveStop::Done:
        break;
    }
    // Reached when no particular text or order was to blame, so the kind of failure gives the
    // reason.
    return {SolveFailureText(result.failure->kind), true};
}

std::u16string CheckStatusText(const SolutionCheck &check, char16_t separator)
{
    const std::u16string condition = EstimateText(ConditionNumber(check), separator);
    // The warning takes the place of the backward error, which is not looked at in this case.
    if (check.nearSingular)
        return u"Внимание: матрица близка к вырожденной (обусловленность ≈ " + condition
               + u"), решение может быть неточным";
    const std::u16string error = check.backwardError ? EstimateText(*check.backwardError, separator) : u"—";
    return u"Обусловленность ≈ " + condition + u", невязка " + error;
}

std::u16string RejectedCoefficientText(int row, int column)
{
    return u"Неверное число: A, строка " + IntegerText(row) + u", столбец " + IntegerText(column);
}

std::u16string RejectedRightHandSideText(int row)
{
    return u"Неверное число: B, строка " + IntegerText(row);
}

std::u16string SolveFailureText(SolveFailure::Kind kind)
{
    // Any kind other than Overflow gets the singular wording.
    if (kind == SolveFailure::Overflow)
        return u"Слишком большие числа: переполнение";
    return u"Система вырождена или несовместна";
}

std::u16string OrderRefusalText()
{
    return u"Порядок СЛАУ должен быть от 1 до " + IntegerText(MaxOrder);
}

std::u16string ExactErrorText(const ExactError &error, char16_t separator)
{
    // The infinite flag is tested first, and relative is then left unread.
    return u"точная погрешность " + (error.infinite ? std::u16string(u"∞") : error.relative.Text(separator));
}

std::u16string ExactCountText(const ExactSolution &solution)
{
    switch (solution.count) {
    case SolutionCount::None:
        // Ranks 2 and 3, for example, give "ранг A = 2, ранг [A|B] = 3".
        return u"Система несовместна: ранг A = " + IntegerText(solution.rankA) + u", ранг [A|B] = "
               + IntegerText(solution.rankAB);
    case SolutionCount::Infinitely:
        return u"Система имеет бесконечно много решений: ранг " + IntegerText(solution.rankA) + u" из "
               + IntegerText(solution.order);
    case SolutionCount::One:
        break;
    }
    return {};
}
