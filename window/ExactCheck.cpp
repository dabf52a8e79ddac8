/*
 * Runs each exact solve on a worker thread and brings the outcome back to this object's thread by
 * a queued call. A worker leaves the job list and the running flag alone and shares only the
 * fields of its own Job. Starting again gives up the previous job without waiting for it, and
 * finished() later decides by serial whether an outcome is still wanted.
 */
#include "ExactCheck.h"

#include <atomic>
#include <new>
#include <thread>

struct ExactCheck::Job {
    std::uint64_t serial = 0;
    std::atomic<bool> cancel{false};
    std::atomic<bool> ended{false};
    std::thread thread;
};

namespace {

ExactOutcome Compute(const ExactSystem &system, const std::vector<long double> &values,
                     const std::atomic<bool> &cancel)
{
    ExactOutcome outcome;
    outcome.solution = SolveExactly(system, cancel);
    if (outcome.solution.count == SolutionCount::One && !values.empty())
        outcome.error = TrueError(outcome.solution.x, values, cancel);
    return outcome;
}

} // namespace

ExactCheck::ExactCheck(QObject *parent) : QObject(parent)
{
    slowTimer_.setSingleShot(true);
    slowTimer_.setInterval(SlowMilliseconds);
    connect(&slowTimer_, &QTimer::timeout, this, [this] {
        if (running_)
            emit slow();
    });
}

ExactCheck::~ExactCheck()
{
    // Every flag is raised before the first join, so the workers wind down together and not one
    // after another.
    for (const std::unique_ptr<Job> &job : jobs_)
        job->cancel = true;
    for (const std::unique_ptr<Job> &job : jobs_)
        job->thread.join();
}

void ExactCheck::start(ExactSystem system, std::vector<long double> values)
{
    cancel();
    joinEnded();
    // The worker keeps this bare pointer, so a Job may leave the list only after its thread is
    // joined.
    Job *job = jobs_.emplace_back(std::make_unique<Job>()).get();
    job->serial = ++serial_;
    running_ = true;
    job->thread = std::thread([this, job, system = std::move(system), values = std::move(values)] {
        std::optional<ExactOutcome> outcome;
        try {
            outcome = Compute(system, values, job->cancel);
        } catch (const ExactCancelled &) {
        } catch (const ExactTooLarge &) {
            outcome = ExactOutcome{true, {}, {}};
        } catch (const std::bad_alloc &) {
        }
        // Handed to the window's thread, which joins this one; dropped
        // unread if this object is gone by then.
        QMetaObject::invokeMethod(
            this, [this, serial = job->serial, outcome = std::move(outcome)] { finished(serial, outcome); },
            Qt::QueuedConnection);
        job->ended = true;
    });
    slowTimer_.start();
}

void ExactCheck::cancel()
{
    // While running_ is set, the newest job is still last in the list: finished() clears the flag
    // when it takes that one out.
    if (running_)
        jobs_.back()->cancel = true;
    running_ = false;
    slowTimer_.stop();
}

// Workers that have ended are joined at once, so that they never pile up
// while the window's thread is busy with one solve after another.
void ExactCheck::joinEnded()
{
    for (auto it = jobs_.begin(); it != jobs_.end();)
        if ((*it)->ended) {
            (*it)->thread.join();
            it = jobs_.erase(it);
        } else {
            ++it;
        }
}

void ExactCheck::finished(std::uint64_t serial, const std::optional<ExactOutcome> &outcome)
{
    // Finds nothing when joinEnded() has already taken the job.
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it)
        if ((*it)->serial == serial) {
            (*it)->thread.join(); // it has posted this, its last act but one
            jobs_.erase(it);
            break;
        }
    // If 1 is cancelled by starting 2, a late outcome of 1 meets serial_ at 2 and is dropped.
    if (!running_ || serial != serial_)
        return;
    running_ = false;
    slowTimer_.stop();
    // Empty after a cancel or a failed allocation: the run then ends without landed().
    if (outcome)
        emit landed(*outcome);
}
