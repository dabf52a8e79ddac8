#pragma once

#include "ExactSolve.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <vector>

// What the exact solve of a system's texts found.
struct ExactOutcome {
    // The numbers were too long to eliminate within the memory budget:
    // nothing else is known.
    bool tooLarge = false;
    ExactSolution solution;
    // The true error of the values given with the system, when the solution
    // is unique.
    std::optional<ExactError> error;
};

// The exact solve of one system at a time, on a worker thread, so that the
// window never waits for it. Starting another, or cancelling, drops the one
// running: its thread is told to stop and is joined when it has, and what it
// found is never delivered.
class ExactCheck : public QObject {
    Q_OBJECT

public:
    explicit ExactCheck(QObject *parent = nullptr);
    // Stops and joins every worker.
    ~ExactCheck() override;

    // Solves the system exactly and, when values are given (X's computed
    // values, in order), measures their true error.
    void start(ExactSystem system, std::vector<long double> values);
    void cancel();

    // The last one started has neither landed nor been cancelled.
    bool isRunning() const { return running_; }
    // Worker threads not yet joined, the cancelled ones included.
    int workers() const { return int(jobs_.size()); }

    // How long a computation runs before it is shown as running.
    static constexpr int SlowMilliseconds = 1000;

signals:
    void landed(const ExactOutcome &outcome);
    // Still running after SlowMilliseconds.
    void slow();

private:
    struct Job;
    void finished(std::uint64_t serial, const std::optional<ExactOutcome> &outcome);
    void joinEnded();

    std::list<std::unique_ptr<Job>> jobs_;
    // Each job is known by its serial, never by its address, which a later
    // job may take.
    std::uint64_t serial_ = 0;
    bool running_ = false;
    QTimer slowTimer_;
};
