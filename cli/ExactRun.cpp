/*
 * Runs the exact solve beside an optional time limit. A timer thread and the solving thread share
 * one atomic flag: the timer sets it, the exact engine is handed it, and a cancelled or too large
 * solve comes back as an exception that turns into an empty result. The timer is joined before the
 * flag goes out of scope, on return and on a throw alike.
 */
#include "ExactRun.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Sets `cancel` when the time runs out, unless the deadline is dropped first.
class Deadline {
public:
    Deadline(std::atomic<bool> &cancel, double seconds)
    {
        // A wait beyond some thirty years is no wait at all, and a longer one
        // would not fit the clock's count of nanoseconds.
        const std::chrono::duration<double> limit(std::min(seconds, 1e9));
        // The thread captures this, which is why copying is deleted. The predicate is tested
        // before the first wait, so a deadline dropped before the thread gets going still ends it
        // at once.
        timer_ = std::thread([this, &cancel, limit] {
            std::unique_lock lock(mutex_);
            if (!ended_.wait_for(lock, limit, [this] { return done_; }))
                cancel = true;
        });
    }

    ~Deadline()
    {
        {
            // Without the lock, done_ could change between the timer's test and its sleep; the
            // notification would be lost and join would last until the limit.
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_one();
        timer_.join();
    }

    Deadline(const Deadline &) = delete;
    Deadline &operator=(const Deadline &) = delete;

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread timer_;
};

ExactFindings Find(const SystemTexts &texts, const SolveResult &result, char16_t separator,
                   const std::atomic<bool> &cancel)
{
    ExactFindings findings;
    findings.solution = SolveExactly(ReadExactSystem(texts.order, texts.a, texts.b, separator), cancel);
    if (!result.failure && findings.solution.count == SolutionCount::One) {
        std::vector<long double> values(std::size_t(result.order));
        // result.x counts from 1 and values from 0: x[1] goes to values[0].
        for (int i = 1; i <= result.order; ++i)
            values[std::size_t(i - 1)] = result.x[i];
        findings.error = TrueError(findings.solution.x, values, cancel);
    }
    return findings;
}

} // namespace

std::optional<ExactFindings> FindExactly(const SystemTexts &texts, const SolveResult &result, char16_t separator,
                                         std::optional<double> seconds)
{
    if (!result.reachedElimination() || (seconds && *seconds <= 0))
        return std::nullopt;
    std::atomic<bool> cancel{false};
    try {
        if (!seconds)
            return Find(texts, result, separator, cancel);
        // Declared after cancel and so destroyed before it, as the timer holds a reference to the
        // flag.
        const Deadline deadline(cancel, *seconds);
        return Find(texts, result, separator, cancel);
    } catch (const ExactCancelled &) {
    } catch (const ExactTooLarge &) {
    }
    return std::nullopt;
}
