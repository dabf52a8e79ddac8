// Command-line benchmark: the whole process of solving a 30 × 30 system from
// a file, start to exit, against the floor (a program that reads the same
// file and builds a QLocale from LANG); and the same solve with --steps,
// --json and both against the plain one. All launched alternately in one run.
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

// What the program printed for the system with the options given.
std::string Output(const std::string &program, const std::vector<std::string> &options, const std::string &system)
{
    const std::string out = system + ".out";
    std::vector<std::string> args{program};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(system);
    Launch(args, out.c_str());
    std::string text;
    FILE *file = std::fopen(out.c_str(), "r");
    for (int c; file && (c = std::fgetc(file)) != EOF;)
        text += char(c);
    if (file)
        std::fclose(file);
    std::remove(out.c_str());
    return text;
}

// The program must really have solved the system: 30 lines on standard
// output; the steps down to x[30]; the object with its 30 values.
void CheckSolves(const std::string &program, const std::string &system)
{
    const std::string plain = Output(program, {}, system);
    if (std::count(plain.begin(), plain.end(), '\n') != 30)
        Die(program + " gave no 30 lines");
    if (Output(program, {"--steps"}, system).find("  x[30] = ") == std::string::npos)
        Die(program + " --steps gave no x[30]");
    for (const std::vector<std::string> &options : {std::vector<std::string>{"--json"}, {"--json", "--steps"}}) {
        const std::string json = Output(program, options, system);
        if (json.rfind("{", 0) != 0 || json.find("\"values\"") == std::string::npos)
            Die(program + " " + options.back() + " gave no object");
    }
}

struct Variant {
    const char *name;
    std::vector<std::string> options;
    bool floor = false;
};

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

    const Variant variants[] = {
        {"mereldant-solve", {}},
        {"floor: read the file, QLocale from LANG", {}, true},
        {"mereldant-solve --steps", {"--steps"}},
        {"mereldant-solve --json", {"--json"}},
        {"mereldant-solve --json --steps", {"--json", "--steps"}},
    };
    constexpr std::size_t count = std::size(variants);
    // Three rounds warm the shared libraries and the locale data.
    const auto samples = Alternate(count, 3, runs, [&](std::size_t v) {
        std::vector<std::string> args{programs[variants[v].floor ? 1 : 0]};
        args.insert(args.end(), variants[v].options.begin(), variants[v].options.end());
        args.push_back(system);
        return Launch(args);
    });
    std::remove(system.c_str());

    Summary summaries[count];
    std::printf("Solving a 30 x 30 system from a file, start to exit, median of %d launches each (LANG=de_DE.UTF-8)\n",
                runs);
    for (std::size_t v = 0; v < count; ++v) {
        summaries[v] = Summarise(samples[v]);
        std::printf("  %-40s %7.2f ms  [%6.2f .. %6.2f]  cpu %6.2f ms\n", variants[v].name, summaries[v].ms.median,
                    summaries[v].ms.min, summaries[v].ms.max, summaries[v].figure);
    }
    const auto ratio = [&](const char *name, std::size_t a, std::size_t b, const char *target) {
        std::printf("  %-40s %7.2fx %23s %6.2fx   (target: %s)\n", name, summaries[a].ms.median / summaries[b].ms.median,
                    "cpu", summaries[a].figure / summaries[b].figure, target);
    };
    ratio("mereldant-solve / floor", 0, 1, "at most 1.3x");
    ratio("--steps / mereldant-solve", 2, 0, "under 1.5x");
    ratio("--json / mereldant-solve", 3, 0, "under 1.5x");
    ratio("--json --steps / mereldant-solve", 4, 0, "none; every value in 21 digits");
    return 0;
}
