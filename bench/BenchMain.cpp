// Runs every benchmark, then prints the ratios that the performance targets bound,
// from the medians of the same run (in seconds, whatever unit each reports),
// with the processor they were measured on.
#include "CpuModel.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Prints the usual console report and keeps one CPU time per benchmark on the side, so that
// PrintRatios can divide them once all have run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred || run.iterations == 0)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // The run name carries no aggregate suffix, so single runs and their median share one
            // key.
            const std::string name = run.run_name.str();
            // Without repetitions the plain run supplies the time. With them, a plain run's time
            // stands only until the median replaces it, and later plain runs cannot overwrite
            // that. The division undoes the reporting unit: 2.5 in milliseconds, with a multiplier
            // of 1000, is kept as 0.0025 s.
            if (median || (run.run_type == Run::RT_Iteration && !medians_.count(name)))
                times_[name] = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (median)
                medians_[name] = true;
        }
    }

    void PrintRatios() const
    {
        // Each name must equal the registered one, argument included, or its pair is not found.
        const std::pair<const char *, const char *> pairs[] = {
            {"BM_GaussSolve/30", "BM_PlainGauss/30"},
            {"BM_GaussSolve/30", "BM_EigenPartialPivLU/30"},
            {"BM_GaussSolve/10", "BM_PlainGauss/10"},
            {"BM_GaussSolve/10", "BM_EigenPartialPivLU/10"},
            {"BM_RecordSolve/30", "BM_GaussSolve/30"},
            {"BM_RecordSolve/10", "BM_GaussSolve/10"},
            {"BM_SolutionCheck/30", "BM_Button2Click30"},
            {"BM_SolutionCheck/30", "BM_GaussSolve/30"},
            {"BM_CoefficientFromText", "BM_strtold"},
            {"BM_ResultText", "BM_snprintf"},
            {"BM_OrderHugeAndBackAccessible", "BM_OrderHugeAndBack"},
            {"BM_ExactSolve/30", "BM_FlintSolve/30"},
            {"BM_ExactSolve/10", "BM_FlintSolve/10"},
            {"BM_Order30To1AndBackAccessible", "BM_Order30To1AndBack"},
        };
        std::printf("\nRatios of median CPU times on %s:\n", CpuModel().c_str());
        for (const auto &[ours, reference] : pairs) {
            const auto a = times_.find(ours);
            const auto b = times_.find(reference);
            // A filtered or failed benchmark has no entry, so its pair is left out; a zero
            // reference time is never divided by.
            if (a != times_.end() && b != times_.end() && b->second > 0)
                std::printf("  %-29s / %-26s %6.3f\n", ours, reference, a->second / b->second);
        }
    }

private:
    std::map<std::string, double> times_;
    std::map<std::string, bool> medians_;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows, so whatever remains is a mistake and
    // stops the run before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
