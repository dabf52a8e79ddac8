#pragma once

// What the harnesses that launch whole programs share: failing loudly, the
// clock, starting a child with its output redirected, waiting for it with
// its resource use, and the spread of a series of figures.

#include <sys/resource.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The harness's name, which every message it dies with begins with.
void SetHarnessName(const char *name);
[[noreturn]] void Die(const std::string &what);

long long MonotonicNs();

// A child started from args (found on PATH unless a path is given), its
// standard error discarded. Standard output goes to the file outFile or,
// when that is null, into a pipe whose read end is out.
struct Child {
    pid_t pid = 0;
    int out = -1;
};
Child Spawn(const std::vector<std::string> &args, const char *outFile = nullptr);

// Everything the child wrote into its pipe, which is then closed.
std::string ReadAll(int fd);

// Waits for the child to end; it must end normally with exit code 0.
rusage WaitFor(const Child &child, const std::string &name);

// The child's user and system time, in milliseconds.
double CpuMs(const rusage &usage);

// The median of a series and where it ranges.
struct Spread {
    double median, min, max;
};
Spread SpreadOf(const std::vector<double> &values);

// One launch: its time, and one more figure beside it (its CPU time, say,
// or its peak memory).
struct Sample {
    double ms;
    double figure;
};

// The spread of the times and the median of the other figure.
struct Summary {
    Spread ms;
    double figure;
};
Summary Summarise(const std::vector<Sample> &samples);

// Launches programs 0 … count − 1 in turn, warmRounds rounds uncounted
// first (shared libraries and caches), then rounds counted: alternating, so
// that drifts in the machine's load hit all alike. The samples, program by
// program.
std::vector<std::vector<Sample>> Alternate(std::size_t count, int warmRounds, int rounds,
                                           const std::function<Sample(std::size_t program)> &launch);
