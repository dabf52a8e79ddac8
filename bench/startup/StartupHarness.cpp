// Start-up benchmark: launch to first paint, and peak memory, of the program
// against the floor (a bare Qt Widgets window of the same size), on an Xvfb
// server of the harness's own, launched alternately in one run. A third
// probe, a bare window with one line of text, shows what Qt's text stack
// alone costs.
//
//   startup_harness PROGRAM_PROBE FLOOR_PROBE [TEXT_FLOOR_PROBE] [--runs=N]

#include "Harness.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// An X server of our own; its display number comes back through -displayfd.
// It must not reset whenever a probe, its last client, leaves.
struct Xvfb {
    pid_t pid = 0;

    Xvfb()
    {
        const Child child = Spawn(
            {"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-dpi", "96", "-nolisten", "tcp", "-noreset"});
        pid = child.pid;
        const int out = child.out;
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

// The time from launch to first paint, and the child's peak memory in MiB.
Sample Launch(const std::string &probe)
{
    const long long start = MonotonicNs();
    const Child child = Spawn({probe});
    const std::string text = ReadAll(child.out);
    const rusage usage = WaitFor(child, probe);
    long long painted = 0;
    if (std::sscanf(text.c_str(), "first-paint-ns %lld", &painted) != 1)
        Die(probe + " reported no first paint");
    return {double(painted - start) / 1e6, double(usage.ru_maxrss) / 1024.0};
}

} // namespace

int main(int argc, char *argv[])
{
    SetHarnessName("bench_startup");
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

    // Two rounds warm the shared libraries and fontconfig's caches.
    const auto samples = Alternate(probes.size(), 2, runs, [&](std::size_t p) { return Launch(probes[p]); });
    std::vector<Summary> figures;
    for (const auto &s : samples)
        figures.push_back(Summarise(s));
    const char *names[] = {"Mereldant", "floor: bare Qt window 812x612", "bare window + one line of text"};
    std::printf("Launch to first paint and peak RSS, median of %d launches each (Xvfb %s)\n", runs,
                std::getenv("DISPLAY"));
    for (std::size_t p = 0; p < figures.size(); ++p)
        std::printf("  %-32s %7.1f ms  [%6.1f .. %6.1f]  %6.1f MiB\n", names[p], figures[p].ms.median,
                    figures[p].ms.min, figures[p].ms.max, figures[p].figure);
    const Summary &program = figures[0], &floor = figures[1];
    std::printf("  %-32s %7.2fx %22s %6.2fx   (target: at most 1.15x on both)\n", "Mereldant / floor",
                program.ms.median / floor.ms.median, "", program.figure / floor.figure);
    if (figures.size() > 2)
        std::printf("  %-32s %7.2fx %22s %6.2fx\n", "Mereldant / window with text",
                    program.ms.median / figures[2].ms.median, "", program.figure / figures[2].figure);
    return 0;
}
