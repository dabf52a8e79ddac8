// Command-line benchmark: the whole process of solving a 30 × 30 system from
// a file, start to exit, against the floor (a program that reads the same
// file and builds a QLocale from LANG), launched alternately in one run.
//
//   cli_harness PROGRAM FLOOR [--runs=N]

#include "Median.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

extern char **environ;

namespace {

struct Sample {
    double wallMs; // spawn to exit
    double cpuMs;  // the child's user and system time
};

[[noreturn]] void Die(const std::string &what)
{
    std::fprintf(stderr, "bench_cli: %s\n", what.c_str());
    std::exit(1);
}

long long MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// A well-conditioned system of order 30 with comma separators, as a German
// locale types it.
std::string WriteSystem()
{
    char path[] = "/tmp/mereldant-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        Die("cannot create a system file");
    std::string text;
    for (int i = 1; i <= 30; ++i) {
        for (int j = 1; j <= 30; ++j)
            text += std::to_string(i == j ? 40 + i : (i * 7 + j * 13) % 19 - 9) + ',' + std::to_string((i * 31 + j * 17) % 97)
                    + '\t';
        text += std::to_string(i) + ",5e-1\n";
    }
    if (write(fd, text.data(), text.size()) != ssize_t(text.size()))
        Die("cannot write the system file");
    close(fd);
    return path;
}

// Runs args with standard output into `out` (or /dev/null) and returns its timing.
Sample Launch(const std::vector<std::string> &args, const char *out = "/dev/null")
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    const long long start = MonotonicNs();
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        Die("cannot start " + args[0] + ": " + std::strerror(error));
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        Die("lost " + args[0]);
    const long long end = MonotonicNs();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Die(args[0] + " did not succeed");
    const double cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
                       + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return {double(end - start) / 1e6, cpu};
}

struct Figures {
    double wall, minWall, maxWall, cpu;
};

Figures Summarise(const std::vector<Sample> &samples)
{
    std::vector<double> wall, cpu;
    for (const Sample &s : samples) {
        wall.push_back(s.wallMs);
        cpu.push_back(s.cpuMs);
    }
    return {Median(wall), *std::min_element(wall.begin(), wall.end()), *std::max_element(wall.begin(), wall.end()),
            Median(cpu)};
}

// The program must really have solved the system: 30 lines on standard output.
void CheckSolves(const std::string &program, const std::string &system)
{
    const std::string out = system + ".out";
    Launch({program, system}, out.c_str());
    FILE *file = std::fopen(out.c_str(), "r");
    int lines = 0;
    for (int c; file && (c = std::fgetc(file)) != EOF;)
        lines += c == '\n';
    if (file)
        std::fclose(file);
    std::remove(out.c_str());
    if (lines != 30)
        Die(program + " gave " + std::to_string(lines) + " lines, not 30");
}

} // namespace

int main(int argc, char *argv[])
{
    std::vector<std::string> programs;
    int runs = 31;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--runs=", 0) == 0)
            runs = std::max(21, std::atoi(arg.c_str() + 7));
        else
            programs.push_back(arg);
    }
    if (programs.size() != 2)
        Die("usage: cli_harness PROGRAM FLOOR [--runs=N]");

    setenv("LANG", "de_DE.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_NUMERIC");
    const std::string system = WriteSystem();
    CheckSolves(programs[0], system);

    // Warm the caches (shared libraries, locale data) before counting, then
    // alternate, so that drifts in the machine's load hit both alike.
    for (int i = 0; i < 3; ++i)
        for (const std::string &program : programs)
            Launch({program, system});
    std::vector<std::vector<Sample>> samples(2);
    for (int i = 0; i < runs; ++i)
        for (std::size_t p = 0; p < 2; ++p)
            samples[p].push_back(Launch({programs[p], system}));
    std::remove(system.c_str());

    const Figures program = Summarise(samples[0]), floor = Summarise(samples[1]);
    std::printf("Solving a 30 x 30 system from a file, start to exit, median of %d launches each (LANG=de_DE.UTF-8)\n",
                runs);
    std::printf("  %-40s %7.2f ms  [%6.2f .. %6.2f]  cpu %6.2f ms\n", "mereldant-solve", program.wall, program.minWall,
                program.maxWall, program.cpu);
    std::printf("  %-40s %7.2f ms  [%6.2f .. %6.2f]  cpu %6.2f ms\n", "floor: read the file, QLocale from LANG",
                floor.wall, floor.minWall, floor.maxWall, floor.cpu);
    std::printf("  %-40s %7.2fx %23s %6.2fx   (target: at most 1.3x)\n", "mereldant-solve / floor",
                program.wall / floor.wall, "cpu", program.cpu / floor.cpu);
    return 0;
}
