// mereldant-solve: the window's solve from the command line, for scripts and
// pipelines. Reads a system as tab-separated text and prints the solution
// texts the window would show, or the error box's text; or the working of
// the solve as «Ход решения» shows it, or all of it as one JSON object.

#include "ExactRun.h"
#include "FloatEnvironment.h"
#include "FormatSettings.h"
#include "SolveRecord.h"
#include "SolveReport.h"
#include "SystemText.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr char Usage[] = R"(Usage: mereldant-solve [--separator=C] [--full] [--steps] [--json] [--] FILE
       mereldant-solve [--separator=C] --exact [--] FILE
       mereldant-solve [--separator=C] [--steps] --json [--exact]
                       [--exact-timeout=SECONDS] [--] FILE
       mereldant-solve --help | --version

Solves A·X = B of order n (1 to 30) by Gaussian elimination with partial
pivoting in 80-bit extended precision, and prints X as the Mereldant window
shows it.

FILE, or - for standard input, is UTF-8 text with one equation a line: n + 1
cells separated by tabs, row i of A and then b_i; empty lines at the end are
ignored. A pipe or a FIFO is read as a file is; a folder, a device or a
socket is refused. Each cell is read by the window's number rule: one number,
with spaces before and after it allowed ("5.", ".5", "." and "1e" are
numbers); a refused cell is quoted whole.

  --separator=C  the decimal separator, "." or ","; by default that of the
                 numeric locale (LC_ALL, then LC_NUMERIC, then LANG; "."
                 when none is set)
  --full         each value with 21 significant digits, which read back to
                 the identical 80-bit value
  --exact        X exactly, each unknown as a reduced fraction ("-7/3", an
                 integer as "5"), one a line: the typed numbers are exact
                 decimals and are solved as such, in rational arithmetic;
                 with --json, the object's exact member holds the whole
                 exact answer (below) and the exact answer decides the exit
                 status; with --steps only together with --json
  --exact-timeout=SECONDS
                 the time --json gives the exact solve of its exact member
                 (0 or more, such as 0.5; by default 2); not with --exact,
                 which always runs to the end
  --steps        the working of the solve in place of X, as the window's
                 «Ход решения» copies it (Russian words): [A | B] as read,
                 each step's pivot, exchange, multipliers and matrix, the
                 back substitution and X, or everything up to the operation
                 that failed and why; values with six significant digits,
                 with --full with 21
  --json         one JSON object in place of X, for a solved and a failed
                 system alike: order, x (the texts above), values (21
                 digits), check {condition_estimate, reciprocal_condition,
                 backward_error, warned} or null, failure null or {message,
                 kind, stage, operation, step, row, column, zero_pivot};
                 with --steps also augmented_matrix, steps [{step, pivot_row,
                 pivot, exchanged, multipliers [{row, value}], matrix}] and
                 back_substitution [{row, sum, value}]. Every value is a
                 21-digit text with the separator in force; steps and rows
                 count from 1, a row being its place in the working matrix
                 at that step. Also exact, the same texts solved exactly:
                 {count ("one", "none" or "infinitely"), rank_a, rank_ab,
                 error}, error being X's true error ||values - x|| /
                 ||x|| (max norms) to two digits, or null without X or
                 without one solution; with --exact also x (the solution
                 or, with infinitely many, a particular one, as fractions),
                 free_unknowns and null_space (a basis, one vector a free
                 unknown). exact is null when a cell is refused, when the
                 numbers are too long, or when the time limit ran out. The
                 schema is
                 /usr/share/mereldant/mereldant-solve.schema.json
  --help         this text
  --version      the version
  --             ends the options: what follows is FILE, even when it
                 begins with "-"

Exit status: 0 with X_1 ... X_n on standard output, one a line; 1 when a cell
is not a valid number or the solve fails, with the error box's text on
standard error (and, with --steps, the working up to the failure, with
--json the object, on standard output), or, with --exact (with or without --json), when the system
has no solution ("no solution: rank A = 2, rank [A|B] = 3") or infinitely
many ("infinitely many solutions: rank 2 of 3"), or when its numbers are too
long to solve exactly; 2 for a problem with the command
line or the file, or when standard output cannot be written.
)";

struct Invocation {
    enum Action { Solve, Help, Version };
    Action action = Solve;
    char16_t separator = 0; // 0: the locale's
    bool full = false;
    bool exact = false;
    bool steps = false;
    bool json = false;
    double exactTimeout = 2; // seconds for the exact solve --json adds
    const char *file = nullptr;
};

// Takes FILE; returns the problem, or an empty text.
std::string TakeFile(Invocation &call, char *arg)
{
    if (call.file)
        return "one FILE only, not both '" + std::string(call.file) + "' and '" + std::string(arg) + "'";
    call.file = arg;
    return {};
}

// "--exact-timeout=S": S digits with at most one "." among them, read
// whatever the locale.
bool ReadSeconds(std::string_view arg, double &seconds)
{
    constexpr std::string_view prefix = "--exact-timeout=";
    if (!arg.starts_with(prefix))
        return false;
    const std::string_view text = arg.substr(prefix.size());
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos)
        return false;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return false;
    seconds = value;
    return true;
}

// Fills call from the arguments; returns the problem, or an empty text.
// After "--" every argument is FILE, so that a name may begin with "-".
std::string Parse(int argc, char **argv, Invocation &call)
{
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        std::string problem;
        if (!options) {
            problem = TakeFile(call, argv[i]);
        } else if (arg == "--") {
            options = false;
        } else if (arg == "--help" || arg == "--version") {
            call.action = arg == "--help" ? Invocation::Help : Invocation::Version;
            return {};
        } else if (arg == "--full") {
            call.full = true;
        } else if (arg == "--exact") {
            call.exact = true;
        } else if (arg == "--steps") {
            call.steps = true;
        } else if (arg == "--json") {
            call.json = true;
        } else if (arg.starts_with("--exact-timeout")) {
            if (!ReadSeconds(arg, call.exactTimeout))
                return "the exact solve's time limit is given as --exact-timeout=SECONDS, a number of seconds "
                       "such as 2 or 0.5 (not '"
                       + std::string(arg) + "')";
        } else if (arg.starts_with("--separator")) {
            if (arg != "--separator=." && arg != "--separator=,")
                return "the separator is given as --separator=. or --separator=, (not '" + std::string(arg) + "')";
            call.separator = char16_t(arg.back());
        } else if (arg.size() > 1 && arg.front() == '-') {
            return "unknown option '" + std::string(arg) + "' (see --help)";
        } else {
            problem = TakeFile(call, argv[i]);
        }
        if (!problem.empty())
            return problem;
    }
    if (!call.file)
        return "no FILE given (see --help)";
    if (call.exact && call.steps && !call.json)
        return "--exact and --steps go together only with --json, the steps being those of the 80-bit solve (see "
               "--help)";
    return {};
}

// A message on standard error, whole: a typed text may hold a NUL character.
void PrintError(const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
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

std::string KindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Directory:
        return std::strerror(EISDIR);
    case FileKind::CharacterDevice:
        return "a character device, not a file";
    case FileKind::BlockDevice:
        return "a block device, not a file";
    case FileKind::Socket:
        return "a socket, not a file";
    case FileKind::Regular:
    case FileKind::Fifo:
    case FileKind::Other:
        break;
    }
    return "not a file";
}

// A folder, a device or a socket holds no system and is refused before it is
// opened (an endless device would be read to the size limit, and some wait
// when opened). A FIFO or a pipe is read, waiting for its writer, as a
// script passes one: mereldant-solve <(…).
std::optional<SystemTextProblem> NoSystemSource(const char *file)
{
    struct stat status {};
    if (::stat(file, &status) != 0)
        return std::nullopt; // the open says why
    const FileKind kind = FileKindOf(status.st_mode);
    if (kind == FileKind::Regular || kind == FileKind::Fifo)
        return std::nullopt;
    return SystemTextProblem{SystemTextProblem::NotRegularFile, 0, 0, 0, {}, 0, kind};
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
    case SystemTextProblem::NotRegularFile:
        return "cannot read " + name + ": " + KindName(problem.fileKind);
    }
    return name + ": not a system";
}

SystemTextResult ReadSystem(const char *file)
{
    // The name is opened as the bytes it was given as.
    const bool standardInput = std::string_view(file) == "-";
    if (!standardInput)
        if (const std::optional<SystemTextProblem> refusal = NoSystemSource(file))
            return *refusal;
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

// The same for a report's standard output, whole or piece by piece.
int Print(const SolveReport &report)
{
    if (!report.writeOut)
        return report.out.empty() ? 0 : Print(report.out);
    bool written = true;
    report.writeOut([&written](std::string_view piece) {
        written = written && std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
    });
    if (!written || std::fflush(stdout) != 0)
        return Refuse(std::string("cannot write to standard output: ") + std::strerror(errno));
    return 0;
}

// The texts solved exactly. The extended solve reads them first, so that a
// refused cell is refused in the same words.
SolveReport ExactReport(const SystemTexts &texts, const SolveResult &result, char16_t separator)
{
    if (!result.reachedElimination())
        return ReportOf(result, nullptr, ReportOptions{separator});
    try {
        return ExactReportOf(SolveExactly(ReadExactSystem(texts.order, texts.a, texts.b, separator)));
    } catch (const ExactTooLarge &) {
        SolveReport refusal;
        refusal.errLine = ExactTooLargeLine;
        refusal.exitCode = 1;
        return refusal;
    }
}

int Finish(const SolveReport &report)
{
    const int printed = Print(report);
    if (!report.errLine.empty())
        PrintError(report.errLine);
    return printed != 0 ? printed : report.exitCode;
}

// The working is recorded only when it is asked for, or when a failed
// elimination must say where it stopped: a plain solve pays nothing for it.
// The JSON object carries the exact answer too: with --exact the whole of
// it, however long it takes; otherwise the verdict and X's true error, when
// the exact solve ends within its time limit.
int Solve(const CellRows &rows, const ReportOptions &options, double exactTimeout)
{
    TMatrix a;
    TVector b, x;
    const SystemTexts texts = TextsOfRows(rows);
    const SolveResult result = SolveSystem(texts, options.separator, {a, b, x});
    if (options.exact && !options.json)
        return Finish(ExactReport(texts, result, options.separator));
    std::optional<SolveRecord> record;
    if (NeedsRecord(result, options))
        record = RecordSolve(a, b, result.order);
    std::optional<ExactFindings> exact;
    if (options.json) {
        exact = FindExactly(texts, result, options.separator,
                            options.exact ? std::nullopt : std::optional<double>(exactTimeout));
        if (exact)
            exact->fractions = options.exact;
    }
    return Finish(ReportOf(result, record ? &*record : nullptr, options, exact ? &*exact : nullptr));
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
    return Solve(std::get<CellRows>(read), {separator, call.full, call.steps, call.json, call.exact},
                 call.exactTimeout);
}
