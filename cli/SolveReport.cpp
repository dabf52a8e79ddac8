#include "SolveReport.h"

#include "BoxText.h"
#include "NumberText.h"
#include "SolveJson.h"
#include "StepsText.h"

#include <QString>

#include <cmath>

namespace {

std::string Utf8(const std::u16string &text)
{
    return QString::fromStdU16String(text).toStdString();
}

} // namespace

bool NeedsRecord(const SolveResult &result, const ReportOptions &options)
{
    return result.reachedElimination() && (options.steps || (options.json && result.failure));
}

SolveReport ReportOf(const SolveResult &result, const SolveRecord *record, const ReportOptions &options,
                     const ExactFindings *exact)
{
    SolveReport report;
    // The order of a file is checked as it is read, so every failure here
    // carries its own message.
    if (result.failure) {
        report.errLine = Utf8(BoxText(result.failure->message));
        report.exitCode = 1;
    } else if (result.check.nearSingular) {
        // Elimination fails only on an exact zero pivot; a system that is
        // singular to working precision gets a warning, and its answer all the same.
        report.errLine = Utf8(CheckWarningLine(result.check, options.separator));
    }

    if (options.json) {
        report.out = SolveJson(result, record, {options.separator, options.steps, exact}).toStdString();
        // With --exact the exact answer speaks, as it does without --json;
        // a refused cell is refused all the same.
        if (options.exact && result.reachedElimination()) {
            report.errLine = exact ? ExactVerdictLine(exact->solution) : ExactTooLargeLine;
            report.exitCode = report.errLine.empty() ? 0 : 1;
        }
    } else if (options.steps) {
        if (record)
            report.writeOut = [record, steps = StepsOptions{options.separator, options.full}](const auto &write) {
                WriteStepsPlainTextUtf8(*record, steps, write);
            };
    } else if (!result.failure) {
        for (int i = 1; i <= result.order; ++i)
            report.out += Utf8(options.full ? FullText(result.x[i], options.separator) : result.xTexts[i - 1]) + '\n';
    }
    return report;
}

std::u16string CheckWarningLine(const SolutionCheck &check, char16_t separator)
{
    const std::u16string estimate = std::isnan(check.rcond) ? u"NAN" : EstimateText(check.rcond, separator);
    return u"warning: matrix close to singular, reciprocal condition estimate " + estimate
           + u"; results may be inaccurate";
}

std::string ExactVerdictLine(const ExactSolution &solution)
{
    switch (solution.count) {
    case SolutionCount::One:
        break;
    case SolutionCount::None:
        return "no solution: rank A = " + std::to_string(solution.rankA) + ", rank [A|B] = "
               + std::to_string(solution.rankAB);
    case SolutionCount::Infinitely:
        return "infinitely many solutions: rank " + std::to_string(solution.rankA) + " of "
               + std::to_string(solution.order);
    }
    return {};
}

SolveReport ExactReportOf(const ExactSolution &solution)
{
    SolveReport report;
    report.errLine = ExactVerdictLine(solution);
    if (!report.errLine.empty()) {
        report.exitCode = 1;
        return report;
    }
    for (const Fraction &x : solution.x)
        report.out += x.Text() + '\n';
    return report;
}
