/*
 * Turns the estimates and failures of a solve into short Russian status texts and an English
 * warning line. The estimates share TwoDigits, which takes finite non-zero values, so its callers
 * sort out NaN, zero and, where they can occur, infinities first. The functions keep no state and
 * can be called in any order.
 */
#include "SolutionCheckText.h"

#include "Exceptions.h"
#include "NumberText.h"

#include <charconv>
#include <cmath>

namespace {

// Two significant digits of a finite non-zero value, see EstimateText.
std::u16string TwoDigits(long double value, char16_t separator)
{
    char sci[32]; // "-d.de-dddd"
    const auto end = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 1).ptr;
    const bool negative = sci[0] == '-';
    const char *digits = sci + negative; // "d.de±dd…"
    const char *exponent = digits + 4;
    int power = 0;
    // from_chars accepts "-" but not "+", hence the skipped sign. For 1500 the buffer holds
    // "1.5e+03": digits + 4 is the "+", and "03" is read as 3, which also drops the padding zero.
    std::from_chars(exponent + (*exponent == '+'), end, power);

    std::u16string text;
    if (negative)
        text += '-';
    text += digits[0];
    if (digits[2] != '0') {
        text += separator;
        text += digits[2];
    }
    text += 'E';
    char powerText[8];
    text.append(powerText, std::to_chars(powerText, powerText + sizeof powerText, power).ptr);
    return text;
}

} // namespace

std::u16string EstimateText(long double value, char16_t separator)
{
    if (std::isnan(value))
        return u"—";
    if (std::isinf(value))
        return value < 0 ? u"-∞" : u"∞";
    if (value == 0)
        return u"0";
    return TwoDigits(value, separator);
}

std::u16string CheckStatusText(const SolutionCheck &check, char16_t separator)
{
    const std::u16string condition = EstimateText(ConditionNumber(check), separator);
    if (check.nearSingular)
        return u"Внимание: матрица близка к вырожденной (обусловленность ≈ " + condition
               + u"), решение может быть неточным";
    const std::u16string error = check.backwardError ? EstimateText(*check.backwardError, separator) : u"—";
    return u"Обусловленность ≈ " + condition + u", невязка " + error;
}

std::u16string CheckWarningLine(const SolutionCheck &check, char16_t separator)
{
    // Zero must not reach TwoDigits, which would turn its "0.0e+00" into "0E0".
    const std::u16string estimate = std::isnan(check.rcond) ? u"NAN"
                                    : check.rcond == 0      ? u"0"
                                                            : TwoDigits(check.rcond, separator);
    return u"warning: matrix close to singular, reciprocal condition estimate " + estimate
           + u"; results may be inaccurate";
}

std::u16string RejectedCoefficientText(int row, int column)
{
    return u"Неверное число: A, строка " + IntegerText(row) + u", столбец " + IntegerText(column);
}

std::u16string RejectedRightHandSideText(int row)
{
    return u"Неверное число: B, строка " + IntegerText(row);
}

std::u16string SolveFailureText(const EMathError &failure)
{
    // Every other kind of EMathError, an invalid operation as well as a division by zero, gets the
    // singular-or-inconsistent text below.
    if (dynamic_cast<const EOverflow *>(&failure))
        return u"Слишком большие числа: переполнение";
    return u"Система вырождена или несовместна";
}
