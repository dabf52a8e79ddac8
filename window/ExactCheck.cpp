#include "ExactCheck.h"

#include <atomic>
#include <new>
#include <thread>

struct ExactCheck::Job {
    std::atomic<bool> cancel{false};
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
        if (current_)
            emit slow();
    });
}

ExactCheck::~ExactCheck()
{
    for (const std::unique_ptr<Job> &job : jobs_)
        job->cancel = true;
    for (const std::unique_ptr<Job> &job : jobs_)
        job->thread.join();
}

void ExactCheck::start(ExactSystem system, std::vector<long double> values)
{
    cancel();
    Job *job = jobs_.emplace_back(std::make_unique<Job>()).get();
    current_ = job;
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
            this, [this, job, outcome = std::move(outcome)] { finished(job, outcome); }, Qt::QueuedConnection);
    });
    slowTimer_.start();
}

void ExactCheck::cancel()
{
    if (current_)
        current_->cancel = true;
    current_ = nullptr;
    slowTimer_.stop();
}

void ExactCheck::finished(Job *job, const std::optional<ExactOutcome> &outcome)
{
    const bool current = job == current_;
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it)
        if (it->get() == job) {
            (*it)->thread.join(); // it has posted this, its last act
            jobs_.erase(it);
            break;
        }
    if (!current)
        return;
    current_ = nullptr;
    slowTimer_.stop();
    if (outcome)
        emit landed(*outcome);
}
