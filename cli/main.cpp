// mereldant-solve: the window's solve from the command line, for scripts and
// pipelines. Reads a system as tab-separated text and prints the solution
// texts the window would show, or the error box's text.

#include "FloatEnvironment.h"
#include "FormatSettings.h"
#include "SolveReport.h"
#include "SystemText.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr char Usage[] = R"(Usage: mereldant-solve [--separator=C] [--full] FILE
       mereldant-solve --help | --version

Solves A·X = B of order n (1 to 30) by Gaussian elimination with partial
pivoting in 80-bit extended precision, and prints X as the Mereldant window
shows it.

FILE, or - for standard input, is UTF-8 text with one equation a line: n + 1
cells separated by tabs, row i of A and then b_i. A cell is read by the
window's number rule, which takes spaces before and after the number and
nothing else around it.

  --separator=C  the decimal separator, "." or ","; by default that of the
                 numeric locale (LC_ALL, then LC_NUMERIC, then LANG; "."
                 when none is set)
  --full         each value with 21 significant digits, which read back to
                 the identical 80-bit value
  --help         this text
  --version      the version

Exit status: 0 with X_1 ... X_n on standard output, one a line; 1 when a cell
is not a valid number or the solve fails, with the error box's text on
standard error; 2 for a problem with the command line or the file, or when
standard output cannot be written.
)";

struct Invocation {
    enum Action { Solve, Help, Version };
    Action action = Solve;
    char16_t separator = 0; // 0: the locale's
    bool full = false;
    const char *file = nullptr;
};

// Fills call from the arguments; returns the problem, or an empty text.
std::string Parse(int argc, char **argv, Invocation &call)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "--version") {
            call.action = arg == "--help" ? Invocation::Help : Invocation::Version;
            return {};
        }
        if (arg == "--full") {
            call.full = true;
        } else if (arg.starts_with("--separator")) {
            if (arg != "--separator=." && arg != "--separator=,")
                return "the separator is given as --separator=. or --separator=, (not '" + std::string(arg) + "')";
            call.separator = char16_t(arg.back());
        } else if (arg.size() > 1 && arg.front() == '-') {
            return "unknown option '" + std::string(arg) + "' (see --help)";
        } else if (call.file) {
            return "one FILE only, not both '" + std::string(call.file) + "' and '" + std::string(arg) + "'";
        } else {
            call.file = argv[i];
        }
    }
    if (!call.file)
        return "no FILE given (see --help)";
    return {};
}

// A problem with the command line or the file: one line, exit code 2.
int Refuse(const std::string &problem)
{
    std::fprintf(stderr, "mereldant-solve: %s\n", problem.c_str());
    return 2;
}

std::string NameOf(const char *file)
{
    return std::string_view(file) == "-" ? "standard input" : file;
}

std::string Describe(const SystemTextProblem &problem, const std::string &name)
{
    const std::string line = "line " + std::to_string(problem.line);
    const std::string expected = std::to_string(problem.expected), found = std::to_string(problem.found);
    switch (problem.kind) {
    case SystemTextProblem::Unreadable:
        return "cannot read " + name + ": " + problem.reason.toStdString();
    case SystemTextProblem::NotUtf8:
        return name + ": " + line + " is not UTF-8 text";
    case SystemTextProblem::TooLarge:
        return name + ": more than " + expected + " bytes; a system file holds at most 1 MiB";
    case SystemTextProblem::NoRows:
        return name + ": no lines; a system has 1 to " + std::to_string(MaxOrder);
    case SystemTextProblem::TooManyRows:
        return name + ": " + found + " lines; a system has at most " + expected;
    case SystemTextProblem::WrongCellCount:
        return name + ": " + line + " has " + found + " cells; a system of " + std::to_string(problem.expected - 1)
               + " lines needs " + expected + " on every line";
    }
    return name + ": not a system";
}

SystemTextResult ReadSystem(const char *file)
{
    // The name is opened as the bytes it was given as.
    const bool standardInput = std::string_view(file) == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(file, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return SystemTextProblem{SystemTextProblem::Unreadable, 0, 0, 0, QString::fromLocal8Bit(std::strerror(errno))};
    QFile device;
    if (!device.open(fd, QIODevice::ReadOnly, standardInput ? QFile::DontCloseHandle : QFile::AutoCloseHandle))
        return SystemTextProblem{SystemTextProblem::Unreadable, 0, 0, 0, device.errorString()};
    return ReadSystemText(device, CellSplit::Tabs);
}

// Writes everything, or says why it could not: exit code 0 or 2.
int Print(const std::string &text)
{
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        return Refuse(std::string("cannot write to standard output: ") + std::strerror(errno));
    return 0;
}

int Solve(const CellRows &rows, char16_t separator, bool full)
{
    TMatrix a;
    TVector b, x;
    const SolveReport report = ReportOf(SolveSystem(TextsOfRows(rows), separator, {a, b, x}), separator, full);
    if (!report.errLine.empty())
        std::fprintf(stderr, "%s\n", report.errLine.c_str());
    if (report.exitCode != 0)
        return report.exitCode;
    return Print(report.out);
}

} // namespace

int main(int argc, char *argv[])
{
    Invocation call;
    if (const std::string problem = Parse(argc, argv, call); !problem.empty())
        return Refuse(problem);
    if (call.action == Invocation::Help)
        return Print(Usage);
    if (call.action == Invocation::Version)
        return Print("mereldant-solve " MERELDANT_VERSION "\n");

    ResetFloatEnvironment();
    char16_t separator = call.separator;
    if (!separator) {
        FormatSettings::Read();
        separator = FormatSettings::DecimalSeparator();
    }
    const SystemTextResult read = ReadSystem(call.file);
    if (const auto *problem = std::get_if<SystemTextProblem>(&read))
        return Refuse(Describe(*problem, NameOf(call.file)));
    return Solve(std::get<CellRows>(read), separator, call.full);
}
