// The exact solve of an order-30 system whose entries have ten significant
// digits and exponents near ±4000 (each row mixing both): how long it takes,
// the process's peak memory, and how soon a cancel ends it at points along
// the way.
#include "CpuModel.h"
#include "ExactSolve.h"
#include "ExactSystems.h"
#include "Median.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Seconds from setting the flag to the call's return, the flag being set
// `after` seconds into the solve.
double CancelLatency(const ExactSystem &system, double after)
{
    std::atomic<bool> cancel{false};
    Clock::time_point returned;
    bool cancelled = false;
    std::thread worker([&] {
        try {
            SolveExactly(system, cancel);
        } catch (const ExactCancelled &) {
            cancelled = true;
        }
        returned = Clock::now();
    });
    std::this_thread::sleep_for(std::chrono::duration<double>(after));
    const Clock::time_point set = Clock::now();
    cancel = true;
    worker.join();
    return cancelled ? Seconds(returned - set) : -1;
}

} // namespace

int main()
{
    const ExactSystem system = ReadTexts(TenDigitSystem(30, 4000, 3990, 4000, true));
    const long before = PeakKilobytes();
    const Clock::time_point start = Clock::now();
    const ExactSolution solution = SolveExactly(system);
    const double solve = Seconds(Clock::now() - start);
    const long peak = PeakKilobytes();

    std::printf("\nExact solve, order 30, entries near 1E±4000, on %s:\n", CpuModel().c_str());
    std::printf("  solve                        %8.2f s (rank %d, X's first numerator %zu digits)\n", solve,
                solution.rankA, solution.x.empty() ? std::size_t(0) : solution.x[0].numerator.size());
    std::printf("  peak resident memory         %8.1f MiB (%.1f MiB before the solve)\n", peak / 1024.0,
                before / 1024.0);

    std::vector<double> latencies;
    // Denser near the end, where the solution is reduced to lowest terms by the
    // longest single operations (greatest common divisors of long numbers).
    for (double fraction : {0.02, 0.25, 0.5, 0.75, 0.85, 0.9, 0.93, 0.96, 0.98}) {
        const double latency = CancelLatency(system, fraction * solve);
        if (latency < 0) {
            std::printf("  cancel at %3.0f %% of the solve  (the solve had ended)\n", fraction * 100);
            continue;
        }
        std::printf("  cancel at %3.0f %% of the solve  %8.1f ms to return\n", fraction * 100, latency * 1000);
        latencies.push_back(latency);
    }
    if (!latencies.empty())
        std::printf("  cancel to return, median     %8.1f ms, longest %.1f ms\n", Median(latencies) * 1000,
                    *std::max_element(latencies.begin(), latencies.end()) * 1000);
    return 0;
}
