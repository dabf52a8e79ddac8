// Command-line benchmark: the whole process of solving a 30 × 30 system from
// a file, start to exit, against the floor (a program that reads the same
// file and builds a QLocale from LANG), launched alternately in one run.
//
//   cli_harness PROGRAM FLOOR [--runs=N]

#include "Harness.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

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

// Runs args with standard output into `out` (or /dev/null): the time from
// spawn to exit, and the child's CPU time.
Sample Launch(const std::vector<std::string> &args, const char *out = "/dev/null")
{
    const long long start = MonotonicNs();
    const rusage usage = WaitFor(Spawn(args, out), args[0]);
    const long long end = MonotonicNs();
    return {double(end - start) / 1e6, CpuMs(usage)};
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
    SetHarnessName("bench_cli");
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

    // Three rounds warm the shared libraries and the locale data.
    const auto samples = Alternate(2, 3, runs, [&](std::size_t p) { return Launch({programs[p], system}); });
    std::remove(system.c_str());

    const Summary program = Summarise(samples[0]), floor = Summarise(samples[1]);
    std::printf("Solving a 30 x 30 system from a file, start to exit, median of %d launches each (LANG=de_DE.UTF-8)\n",
                runs);
    std::printf("  %-40s %7.2f ms  [%6.2f .. %6.2f]  cpu %6.2f ms\n", "mereldant-solve", program.ms.median,
                program.ms.min, program.ms.max, program.figure);
    std::printf("  %-40s %7.2f ms  [%6.2f .. %6.2f]  cpu %6.2f ms\n", "floor: read the file, QLocale from LANG",
                floor.ms.median, floor.ms.min, floor.ms.max, floor.figure);
    std::printf("  %-40s %7.2fx %23s %6.2fx   (target: at most 1.3x)\n", "mereldant-solve / floor",
                program.ms.median / floor.ms.median, "cpu", program.figure / floor.figure);
    return 0;
}
