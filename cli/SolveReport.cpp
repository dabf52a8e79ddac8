#include "SolveReport.h"

#include "BoxText.h"
#include "NumberText.h"

#include <QString>

#include <cmath>

namespace {

std::string Utf8(const std::u16string &text)
{
    return QString::fromStdU16String(text).toStdString();
}

} // namespace

SolveReport ReportOf(const SolveResult &result, char16_t separator, bool full)
{
    // The order of a file is checked as it is read, so every failure here
    // carries its own message.
    if (result.failure)
        return {{}, Utf8(BoxText(result.failure->message)), 1};

    SolveReport report;
    // Elimination fails only on an exact zero pivot; a system that is singular
    // to working precision gets a warning, and its answer all the same.
    if (result.check.nearSingular)
        report.errLine = Utf8(CheckWarningLine(result.check, separator));
    for (int i = 1; i <= result.order; ++i)
        report.out += Utf8(full ? FullText(result.x[i], separator) : result.xTexts[i - 1]) + '\n';
    return report;
}

std::u16string CheckWarningLine(const SolutionCheck &check, char16_t separator)
{
    const std::u16string estimate = std::isnan(check.rcond) ? u"NAN" : EstimateText(check.rcond, separator);
    return u"warning: matrix close to singular, reciprocal condition estimate " + estimate
           + u"; results may be inaccurate";
}

SolveReport ExactReportOf(const ExactSolution &solution)
{
    SolveReport report;
    switch (solution.count) {
    case SolutionCount::One:
        for (const Fraction &x : solution.x)
            report.out += x.Text() + '\n';
        return report;
    case SolutionCount::None:
        report.errLine = "no solution: rank A = " + std::to_string(solution.rankA)
                         + ", rank [A|B] = " + std::to_string(solution.rankAB);
        break;
    case SolutionCount::Infinitely:
        report.errLine = "infinitely many solutions: rank " + std::to_string(solution.rankA) + " of "
                         + std::to_string(solution.order);
        break;
    }
    report.exitCode = 1;
    return report;
}
