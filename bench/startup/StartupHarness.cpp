// Start-up benchmark: launch to first paint, and peak memory, of the program
// against the floor (a bare Qt Widgets window of the same size), on an Xvfb
// server of the harness's own, launched alternately in one run. A third
// probe, a bare window with one line of text, shows what Qt's text stack
// alone costs.
//
//   startup_harness PROGRAM_PROBE FLOOR_PROBE [TEXT_FLOOR_PROBE] [--runs=N]

#include "Median.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

extern char **environ;

namespace {

struct Sample {
    double ms;      // launch to first paint
    double peakMiB; // the child's maximum resident set size
};

long long MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

[[noreturn]] void Die(const std::string &what)
{
    std::fprintf(stderr, "bench_startup: %s\n", what.c_str());
    std::exit(1);
}

// Starts argv with stdout into a pipe; returns the child and the read end.
pid_t Spawn(const std::vector<std::string> &args, int &out)
{
    int fds[2];
    if (pipe(fds) != 0)
        Die("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (error != 0)
        Die("cannot start " + args[0] + ": " + std::strerror(error));
    out = fds[0];
    return pid;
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

// An X server of our own; its display number comes back through -displayfd.
// It must not reset whenever a probe, its last client, leaves.
struct Xvfb {
    pid_t pid = 0;

    Xvfb()
    {
        int out = -1;
        pid = Spawn({"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-dpi", "96", "-nolisten", "tcp", "-noreset"}, out);
        std::string number;
        char c;
        while (read(out, &c, 1) == 1 && c != '\n')
            number += c;
        close(out);
        if (number.empty())
            Die("Xvfb did not start");
        setenv("DISPLAY", (":" + number).c_str(), 1);
    }
    ~Xvfb()
    {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
};

Sample Launch(const std::string &probe)
{
    int out = -1;
    const long long start = MonotonicNs();
    const pid_t pid = Spawn({probe}, out);
    const std::string text = ReadAll(out);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Die(probe + " did not end normally");
    long long painted = 0;
    if (std::sscanf(text.c_str(), "first-paint-ns %lld", &painted) != 1)
        Die(probe + " reported no first paint");
    return {double(painted - start) / 1e6, double(usage.ru_maxrss) / 1024.0};
}

struct Figures {
    double ms, minMs, maxMs, peakMiB;
};

Figures Summarise(const std::vector<Sample> &samples)
{
    std::vector<double> ms, peak;
    for (const Sample &s : samples) {
        ms.push_back(s.ms);
        peak.push_back(s.peakMiB);
    }
    return {Median(ms), *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()),
            Median(peak)};
}

} // namespace

int main(int argc, char *argv[])
{
    std::vector<std::string> probes;
    int runs = 21;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--runs=", 0) == 0)
            runs = std::max(1, std::atoi(arg.c_str() + 7));
        else
            probes.push_back(arg);
    }
    if (probes.size() < 2 || probes.size() > 3)
        Die("usage: startup_harness PROGRAM_PROBE FLOOR_PROBE [TEXT_FLOOR_PROBE] [--runs=N]");

    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("WAYLAND_DISPLAY");
    const Xvfb server;

    // Warm the caches (shared libraries, fontconfig) before counting.
    for (int i = 0; i < 2; ++i)
        for (const std::string &probe : probes)
            Launch(probe);
    // Alternating, so that drifts in the machine's load hit all alike.
    std::vector<std::vector<Sample>> samples(probes.size());
    for (int i = 0; i < runs; ++i)
        for (std::size_t p = 0; p < probes.size(); ++p)
            samples[p].push_back(Launch(probes[p]));

    std::vector<Figures> figures;
    for (const auto &s : samples)
        figures.push_back(Summarise(s));
    const char *names[] = {"Mereldant", "floor: bare Qt window 812x612", "bare window + one line of text"};
    std::printf("Launch to first paint and peak RSS, median of %d launches each (Xvfb %s)\n", runs,
                std::getenv("DISPLAY"));
    for (std::size_t p = 0; p < figures.size(); ++p)
        std::printf("  %-32s %7.1f ms  [%6.1f .. %6.1f]  %6.1f MiB\n", names[p], figures[p].ms, figures[p].minMs,
                    figures[p].maxMs, figures[p].peakMiB);
    const Figures &program = figures[0], &floor = figures[1];
    std::printf("  %-32s %7.2fx %22s %6.2fx   (target: at most 1.15x on both)\n", "Mereldant / floor",
                program.ms / floor.ms, "", program.peakMiB / floor.peakMiB);
    if (figures.size() > 2)
        std::printf("  %-32s %7.2fx %22s %6.2fx\n", "Mereldant / window with text", program.ms / figures[2].ms, "",
                    program.peakMiB / figures[2].peakMiB);
    return 0;
}
