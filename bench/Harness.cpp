/*
 * Starts programs as child processes, times them and condenses the samples. Spawn hands out a
 * Child whose pipe, if it has one, goes to ReadAll, and WaitFor then collects the exit status and
 * resource use. Reading comes before waiting, since a child that fills its pipe blocks until
 * someone reads. Failures in starting or waiting end the whole harness through Die.
 */
#include "Harness.h"

#include "Median.h"

#include <sys/wait.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

extern char **environ;

namespace {

// Only the pointer is kept, so the text given to SetHarnessName must outlive every later message.
const char *HarnessName = "bench";

} // namespace

void SetHarnessName(const char *name)
{
    HarnessName = name;
}

void Die(const std::string &what)
{
    std::fprintf(stderr, "%s: %s\n", HarnessName, what.c_str());
    std::exit(1);
}

long long MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

Child Spawn(const std::vector<std::string> &args, const char *outFile)
{
    int fds[2] = {-1, -1};
    if (!outFile && pipe(fds) != 0)
        Die("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFile) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    } else {
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        // The child has no use for the read end, which belongs to the parent.
        posix_spawn_file_actions_addclose(&actions, fds[0]);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    Child child;
    // posix_spawnp returns the error number itself, which is why strerror gets that value and not
    // errno.
    const int error = posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go, or ReadAll would never see the end of the
    // output.
    if (!outFile)
        close(fds[1]);
    if (error != 0)
        Die("cannot start " + args[0] + ": " + std::strerror(error));
    child.out = fds[0];
    return child;
}

std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(fd);
    return text;
}

rusage WaitFor(const Child &child, const std::string &name)
{
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child, where getrusage would add up all children waited
    // for.
    if (wait4(child.pid, &status, 0, &usage) != child.pid)
        Die("lost " + name);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Die(name + " did not end normally");
    return usage;
}

double CpuMs(const rusage &usage)
{
    // Seconds times 1000 plus microseconds over 1000: 1 s and 250000 µs make 1250 ms.
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

Spread SpreadOf(const std::vector<double> &values)
{
    // The series must hold at least one value, as the smallest and largest are dereferenced
    // directly.
    return {Median(values), *std::min_element(values.begin(), values.end()),
            *std::max_element(values.begin(), values.end())};
}

Summary Summarise(const std::vector<Sample> &samples)
{
    std::vector<double> ms, figure;
    for (const Sample &s : samples) {
        ms.push_back(s.ms);
        figure.push_back(s.figure);
    }
    return {SpreadOf(ms), Median(figure)};
}

std::vector<std::vector<Sample>> Alternate(std::size_t count, int warmRounds, int rounds,
                                           const std::function<Sample(std::size_t program)> &launch)
{
    for (int i = 0; i < warmRounds; ++i)
        for (std::size_t p = 0; p < count; ++p)
            launch(p);
    std::vector<std::vector<Sample>> samples(count);
    // Rounds form the outer loop, so two programs run as 0, 1, 0, 1, while the samples are filed
    // by program.
    for (int i = 0; i < rounds; ++i)
        for (std::size_t p = 0; p < count; ++p)
            samples[p].push_back(launch(p));
    return samples;
}
