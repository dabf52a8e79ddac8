// Runs the command-line program itself, as a script would.
#include "ExactSystems.h"
#include "FileTestSupport.h"
#include "FormatSettings.h"
#include "SolveRecord.h"
#include "SolveSystem.h"
#include "StepsText.h"
#include "SystemText.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <optional>

namespace {

// MERELDANT_SOLVE, MERELDANT_JSON_SCHEMA and MERELDANT_JSON_VALIDATOR must expand to string
// literals, or QStringLiteral does not compile; the build has to define all three.
const QString Program = QStringLiteral(MERELDANT_SOLVE);
const QString Schema = QStringLiteral(MERELDANT_JSON_SCHEMA);
const QString Validator = QStringLiteral(MERELDANT_JSON_VALIDATOR);
// Stands in a row's arguments for a file that does not exist yet: answers() writes the row's text
// to a fresh file and puts its path here, and in the expected standard error too.
const QString FilePlace = QStringLiteral("<file>");
// The variables init() clears in this process. Environment() removes the same three from the
// child's, so a name added to one list belongs in the other as well.
const char *const LocaleVariables[] = {"LC_ALL", "LC_NUMERIC", "LANG"};

// What one finished run left behind. The streams stay raw bytes, so comparisons see line ends, NUL
// characters and UTF-8 exactly as the program wrote them.
struct Outcome {
    int exitCode = -1;
    QByteArray out, err;
};

// The environment of every run: no display, no locale unless given.
QProcessEnvironment Environment(const QStringList &settings)
{
    // Starting from the system's environment keeps what the child may need to run at all, such as
    // PATH and library paths; just the names below are taken out.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The removal also keeps what the tests put into this process with qputenv() from reaching the
    // child unasked: a run sees a locale only through `settings`.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_NUMERIC", "LANG"})
        environment.remove(QString::fromLatin1(name));
    // Inserted after the removal, so a setting wins over it. The name ends at the first '=' and
    // the rest is the value: "LC_ALL=" gives a variable that is set but empty, which is not the
    // same as one left out.
    for (const QString &setting : settings)
        environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    return environment;
}

// Runs a program to its end and returns its exit code and both streams. A program that cannot
// start, crashes or takes over a minute stops the whole test program through qFatal, so a returned
// Outcome comes from a normal exit. QVERIFY would not do here: it leaves the function with a plain
// return, and this one returns a value.
Outcome Run(const QStringList &arguments, const QByteArray &input = {}, const QStringList &settings = {},
            const QString &program = Program)
{
    QProcess process;
    process.setProcessEnvironment(Environment(settings));
    process.start(program, arguments);
    if (!process.waitForStarted())
        qFatal("cannot start %s", qPrintable(Program));
    process.write(input);
    // The channel closes once the input has been written. Without this a program reading standard
    // input to its end would wait for more until the time limit below.
    process.closeWriteChannel();
    // The exit status is looked at apart from the exit code, since the code of a crashed process
    // means nothing.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        qFatal("%s did not end normally", qPrintable(Program));
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// A well-conditioned 30 × 30 system whose solution needs every digit.
QByteArray LargeSystem(char separator)
{
    QByteArray text;
    // Diagonal cells have the whole part 40 + i and the others one from -9 to 9; the digits after
    // the separator run from 0 to 96. Row 1 with a full stop begins 41.48, then 5.65: (7 + 26) %
    // 19 - 9 = 5 and (31 + 34) % 97 = 65.
    for (int i = 1; i <= 30; ++i) {
        for (int j = 1; j <= 30; ++j)
            text += QByteArray::number(i == j ? 40 + i : (i * 7 + j * 13) % 19 - 9) + separator
                    + QByteArray::number((i * 31 + j * 17) % 97) + '\t';
        // The right-hand side carries the separator and an exponent together: row 1 ends in 1.1e-3
        // and row 30 in 30.1e-3.
        text += QByteArray::number(i) + separator + "1e-3\n";
    }
    return text;
}

// The same system solved in this process, as the window solves it, with
// the record «Ход решения» shows when the solve reached the elimination.
struct Solved {
    // The order, taken from the number of rows. It is set even when the solve fails, which is how
    // the JSON test can compare "order" for failed systems.
    int n = 0;
    // The texts the solve gives for the unknowns, in order; the tests expect the program to show
    // these very strings.
    std::vector<std::u16string> texts;
    // The 80-bit values behind the texts, indexed from 1 to n.
    TVector x;
    // Empty when a cell was refused, as there was no elimination to record; present for a system
    // that failed during or after the elimination.
    std::optional<SolveRecord> record;
};

// Parses, solves and, where there is something to record, records a system. `text` must have the
// shape of a system, n lines of n + 1 cells; a cell that is no number is allowed, since the solve
// is what refuses it.
Solved SolveHere(const QByteArray &text, char16_t separator)
{
    // std::get throws if the parser returned anything but rows, so a text with a wrong shape ends
    // the test here instead of giving an empty answer.
    const CellRows rows = std::get<CellRows>(ParseSystemText(text, CellSplit::Tabs));
    Solved solved;
    solved.n = int(rows.size());
    TMatrix a;
    TVector b;
    const SolveResult result = SolveSystem(TextsOfRows(rows), separator, {a, b, solved.x});
    solved.texts = result.xTexts;
    // RecordSolve works from the numbers in a and b, which SolveSystem reads from the texts. After
    // a refused cell they do not make up a system, hence the condition.
    if (result.reachedElimination())
        solved.record = RecordSolve(a, b, solved.n);
    return solved;
}

// A 21-digit text back to its value, whatever its separator.
long double ValueOf(QString text, QChar separator)
{
    // The replacement has to come before toLatin1(): a separator beyond Latin-1 would turn into
    // '?' there and no longer be found.
    text.replace(separator, u'.');
    const QByteArray bytes = text.toLatin1();
    // An explicit C locale makes the reading independent of this process's own locale, where the
    // decimal separator could be a comma and the number would then end at the full stop.
    const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    char *end = nullptr;
    const long double value = strtold_l(bytes.constData(), &end, c);
    freelocale(c);
    // The number must reach to the end of the text. Anything left over, such as a second separator
    // or a stray character, stops the test program instead of passing as the value of the first
    // few digits.
    if (end != bytes.constData() + bytes.size())
        qFatal("not a value: %s", bytes.constData());
    return value;
}

// Whether each value text reads back to the value at the same place.
template <class Values>
bool SameValues(const QJsonArray &texts, int count, const Values &values, QChar separator)
{
    // The size comes first: reading past the end of a QJsonArray gives no element to compare, and
    // extra elements would go unnoticed.
    if (texts.size() != count)
        return false;
    // `values` is called with indexes from 0, like the array. A caller holding a vector that
    // counts from 1 does the shift itself.
    for (int i = 0; i < count; ++i)
        if (!SameBits(ValueOf(texts[i].toString(), separator), values(i)))
            return false;
    return true;
}

// A system as the file holds it.
QByteArray TextOf(const SystemTextTable &table)
{
    QByteArray text;
    // The table keeps A row by row in one array counted from 0: for order 10 the cell in row 2,
    // column 3, both counted from 0, is a[23]. Each coefficient is followed by a tab and the
    // right-hand side by the line end, which gives n + 1 cells a line.
    for (int i = 0; i < table.order; ++i) {
        for (int j = 0; j < table.order; ++j)
            text += QString::fromStdU16String(table.a[std::size_t(i * table.order + j)]).toUtf8() + '\t';
        text += QString::fromStdU16String(table.b[std::size_t(i)]).toUtf8() + '\n';
    }
    return text;
}

// ‖values − x‖∞ / ‖x‖∞ for x of fractions p/q with small q, each value near
// its fraction: q·value − p is then exact in one fused operation.
long double RelativeErrorNearFractions(const TVector &values, const QStringList &x)
{
    // The two maxima are taken separately and divided at the end, so this is a ratio of norms and
    // not the largest of the componentwise errors. For 4/5 and 7/5 both differences are measured
    // against 1.4. At least one fraction must differ from zero, or the division has no meaning.
    long double largestDifference = 0, largestValue = 0;
    for (qsizetype i = 0; i < x.size(); ++i) {
        const long double p = x[i].section(u'/', 0, 0).toLongLong();
        // A text without a slash is an integer, so q is 1. A sign belongs to the numerator, as in
        // -7/3; q has to be positive because the division by it below comes after the absolute
        // value.
        const long double q = x[i].contains(u'/') ? x[i].section(u'/', 1).toLongLong() : 1;
        // For 4/5 this is |5·value - 4| / 5, the distance of the value from 0.8. Rounding 5·value
        // on its own first could lose the very digits that make up the error. The texts count from
        // 0 and the values from 1.
        largestDifference = std::max(largestDifference, std::fabs(std::fma(q, values[int(i) + 1], -p)) / q);
        largestValue = std::max(largestValue, std::fabs(p / q));
    }
    return largestDifference / largestValue;
}

// Writes integral values as the slashless fractions RelativeErrorNearFractions() reads. The cast
// drops any fractional part, so the values must be whole and fit a long long.
QStringList IntegerTexts(const std::vector<long double> &x)
{
    QStringList texts;
    for (long double v : x)
        texts << QString::number(static_cast<long long>(v));
    return texts;
}

// Order 30 with 300-digit entries: its exact solve takes far longer than a
// millisecond, while the 80-bit one is instant.
QByteArray LongDigitsSystem()
{
    QByteArray text;
    // Each line has 30 coefficients and, at j = 31, the right-hand side. Since i stops at 30, the
    // right-hand side starts with the digit 1, like the cells off the diagonal.
    for (int i = 1; i <= 30; ++i) {
        for (int j = 1; j <= 31; ++j) {
            // The first digit is never 0, so an entry has all 300 digits: this one and the 299
            // added below. The 9 on the diagonal stands against 1 elsewhere.
            QByteArray digits = QByteArray::number(i == j ? 9 : 1);
            // The square of d keeps the digits from simply repeating the cell's own offset. For i
            // = j = 1 the entry begins 901496: after the 9 come 10, 11, 14, 19 and 26, each modulo
            // 10.
            for (int d = 0; d < 299; ++d)
                digits += char('0' + (i * 7 + j * 3 + d * d) % 10);
            text += digits + (j == 31 ? '\n' : '\t');
        }
    }
    return text;
}

} // namespace

// Qt Test calls the private slots by name: initTestCase() once at the start, then for each test
// its _data() slot, which fills the table, and init() followed by the test for each row. A renamed
// test therefore needs its _data() slot renamed with it. write() and the fields stay outside the
// slots section so that they are not run as tests.
class TestCli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void answers_data();
    void answers();
    void throughAShell_data();
    void throughAShell();
    void helpAndVersion();
    void loadsNoGuiLibrary();
    void failedWriteIsReported();
    void nearlySingularSystemWarns_data();
    void nearlySingularSystemWarns();
    void fullTextReadsBackBitForBit_data();
    void fullTextReadsBackBitForBit();
    void separatorFollowsWindowRule_data();
    void separatorFollowsWindowRule();
    void stepsAsTheWindowCopiesThem_data();
    void stepsAsTheWindowCopiesThem();
    void jsonAgainstItsSchema_data();
    void jsonAgainstItsSchema();
    void jsonCarriesTheExactAnswer_data();
    void jsonCarriesTheExactAnswer();

private:
    // Holds the files of all tests and is removed with the object. It exists from construction on,
    // so the _data() slots can already build paths in it.
    QTemporaryDir dir_;
    // Counts the files written, so that each gets a name of its own; the JSON tests need this, as
    // they write the system and then the program's output.
    int files_ = 0;
    QString write(const QByteArray &contents);
};

// Puts the contents into a new file and returns its path. The names run "system 1.txt", "system
// 2.txt" and so on, so the program also meets a path with a space in it. The QFile closes on
// leaving the function, before a caller can hand the path to a program.
QString TestCli::write(const QByteArray &contents)
{
    const QString path = dir_.filePath(QStringLiteral("system %1.txt").arg(++files_));
    QFile file(path);
    // Opened without QIODevice::Text, so CRLF, NUL and bytes that are not UTF-8 arrive in the file
    // as the row has them. Comparing the count catches a write that stopped short.
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// A failure here makes Qt Test skip the tests, so a missing program shows up as one clear failure
// and not as an abort in Run().
void TestCli::initTestCase()
{
    QVERIFY(dir_.isValid());
    QVERIFY(QFileInfo(Program).isExecutable());
}

void TestCli::init()
{
    // Some tests put a row's locale settings into this process with qputenv(). Without the
    // clearing they would last into the next row: LC_ALL=de_DE@euro from one row would hide
    // LANG=xx_YY in the one after it.
    for (const char *name : LocaleVariables)
        qunsetenv(name);
}

// Each row runs the program once: on FILE holding `text` where the arguments
// say <file>, else with `text` on standard input. <file> in the expected
// outputs stands for the path.
void TestCli::answers_data()
{
    // The values streamed into each row must follow this order and these types; Qt Test checks
    // them while the tests run, not when they are compiled.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    const QStringList onFile{FilePlace}, onInput{QStringLiteral("-")};
    const QStringList german{QStringLiteral("LANG=de_DE.UTF-8")};
    // 2x + y = 3 and x + 3y = 5. Taking half the first row from the second leaves 2.5y = 3.5, so y
    // = 1.4 and x = (3 - 1.4) / 2 = 0.8, shown with four decimals.
    const QByteArray example = "2\t1\t3\n1\t3\t5\n";
    const QByteArray solution = "0.8000\n1.4000\n";

    QTest::newRow("worked example") << onFile << example << QStringList() << 0 << solution << QByteArray();
    QTest::newRow("no final line break") << onFile << QByteArray("2\t1\t3\n1\t3\t5") << QStringList() << 0 << solution
                                         << QByteArray();
    // The carriage return must go with the line end. Left in the cell, it would be part of the
    // right-hand side's text.
    QTest::newRow("CRLF line ends") << onFile << QByteArray("2\t1\t3\r\n1\t3\t5\r\n") << QStringList() << 0
                                    << solution << QByteArray();
    QTest::newRow("standard input") << onInput << QByteArray("2\t1\t3\r\n1\t3\t5") << QStringList() << 0 << solution
                                    << QByteArray();
    QTest::newRow("blanks around numbers are read as the window reads them")
        << onFile << QByteArray("  2 \t1\t3\n1\t 3\t5   \n") << QStringList() << 0 << solution << QByteArray();
    // The forms the manual page names: a separator with no digit on one side or alone, an exponent without digits.
    QTest::newRow("the manual page's numbers") << onFile << QByteArray("5.\t.\t 1e+ \n.\t1e\t.5\n") << QStringList() << 0
                                               << QByteArray("0.2000\n0.5000\n") << QByteArray();
    // Three further empty lines, one of them with a carriage return, do not raise the order, which
    // stays 2.
    QTest::newRow("empty lines at the end") << onFile << QByteArray("2\t1\t3\n1\t3\t5\n\n\r\n\n") << QStringList() << 0
                                            << solution << QByteArray();
    QTest::newRow("empty lines at the end of standard input")
        << onInput << QByteArray("2\t1\t3\r\n1\t3\t5\r\n\r\n") << QStringList() << 0 << solution << QByteArray();
    // 4x = 2 under a comma gives 0,5000: the option before the -- still holds, and what follows is
    // the file.
    QTest::newRow("-- ends the options") << QStringList{"--separator=,", "--", FilePlace} << QByteArray("4\t2\n")
                                         << QStringList() << 0 << QByteArray("0,5000\n") << QByteArray();
    QTest::newRow("- after -- is still standard input") << QStringList{"--", "-"} << example << QStringList() << 0
                                                        << solution << QByteArray();

    // Failures of the system: the error box's text, nothing on standard output.
    const auto rejected = [](const QByteArray &text) { return "'" + text + "' is not a valid floating point value.\n"; };
    // The line starts with a tab, so its first cell is there but empty. That is a failure of the
    // system, with exit code 1, and not a wrong count of cells.
    QTest::newRow("empty cell") << onFile << QByteArray("\t1\t3\n1\t3\t5\n") << QStringList() << 1 << QByteArray()
                                << rejected("");
    // The message quotes the cell as typed, with both blanks, although blanks around a number are
    // otherwise passed over.
    QTest::newRow("cell of blanks") << onFile << QByteArray("2\t  \t3\n1\t3\t5\n") << QStringList() << 1
                                    << QByteArray() << rejected("  ");
    // "3 " in the same line is accepted, so the error names the later "5 0": a blank may follow a
    // number but not divide it.
    QTest::newRow("blank inside the right-hand side, trailing blank accepted")
        << onInput << QByteArray("2\t1\t3\n1\t3 \t5 0\n") << QStringList() << 1 << QByteArray() << rejected("5 0");
    // Two cells are bad. Reading along the rows meets y in row 1 first; reading down the columns
    // would meet x.
    QTest::newRow("A row by row") << onFile << QByteArray("2\ty\t3\nx\t3\t5\n") << QStringList() << 1 << QByteArray()
                                  << rejected("y");
    // Here the bad right-hand side b stands in row 1 and the bad coefficient x in row 2. Naming x
    // shows that the whole matrix is read before any right-hand side.
    QTest::newRow("A before B") << onFile << QByteArray("2\t1\tb\nx\t3\t5\n") << QStringList() << 1 << QByteArray()
                                << rejected("x");
    // A no-break space is not one of the blanks passed over, and the message gives it back as
    // UTF-8.
    QTest::newRow("text beyond ASCII kept") << onFile << QByteArray("2\t1\t3\n1\t3\t5\u00a0\n") << QStringList() << 1
                                            << QByteArray() << rejected("5\u00a0");
    // Made with an explicit length, because a string literal turned into a QByteArray ends at its
    // first NUL. The additions below keep the length, so the cell really holds three characters.
    const QByteArray nul(1, '\0');
    QTest::newRow("a NUL character inside a cell") << onFile << ("3" + nul + "5\t1\n") << QStringList() << 1
                                                   << QByteArray() << rejected("3" + nul + "5");
    // The second row is twice the first, right-hand side included, so the last unknown comes out
    // as 0/0.
    QTest::newRow("invalid operation") << onFile << QByteArray("1\t2\t3\n2\t4\t6\n") << QStringList() << 1
                                       << QByteArray() << QByteArray("Invalid floating point operation.\n");
    // -1/0: a nonzero number over zero, which is reported differently from the 0/0 above.
    QTest::newRow("division by zero") << onFile << QByteArray("0\t-1\n") << QStringList() << 1 << QByteArray()
                                      << QByteArray("Floating point division by zero.\n");
    // Both numbers can be held in 80-bit extended precision, but the quotient 1e8000 lies far
    // beyond its largest value, about 1.2e4932.
    QTest::newRow("overflow") << onFile << QByteArray("1e-4000\t1e4000\n") << QStringList() << 1 << QByteArray()
                              << QByteArray("Floating point overflow.\n");

    // --exact: the typed decimals solved as exact rationals. 2x + y = 3,
    // x + 3y = 5 gives x = 4/5, y = 7/5; 0.3x = -0.7 gives -7/3.
    const QStringList exact{QStringLiteral("--exact"), FilePlace};
    QTest::newRow("exact: fractions") << exact << example << QStringList() << 0 << QByteArray("4/5\n7/5\n")
                                      << QByteArray();
    QTest::newRow("exact: a fraction from decimals") << exact << QByteArray("0.3\t-0.7\n") << QStringList() << 0
                                                     << QByteArray("-7/3\n") << QByteArray();
    // 2x = 8 and -0.5y = 1.5 give 4 and -3, written without "/1".
    QTest::newRow("exact: integers without a denominator")
        << exact << QByteArray("2\t0\t8\n0\t-0.5\t1.5\n") << QStringList() << 0 << QByteArray("4\n-3\n")
        << QByteArray();
    // 1.5x = 0.25 gives 1/6. The flag governs how the cells are read; the fraction itself has no
    // decimal separator to show.
    QTest::newRow("exact: a comma separator") << QStringList{"--separator=,", "--exact", FilePlace}
                                              << QByteArray("1,5\t0,25\n") << QStringList() << 0
                                              << QByteArray("1/6\n") << QByteArray();
    // Row 3 is row 1 plus row 2 while 1 + 1 is not 1: no solution, although
    // no pivot comes out exactly zero in extended arithmetic.
    const QByteArray dependent = "0.3\t0.7\t1.1\t1\n0.2\t0.9\t1.6\t1\n0.5\t1.6\t2.7\t";
    // `dependent` stops before its last cell, and each row adds its own. With 1 the right-hand
    // sides do not add up, so the column B raises the rank from 2 to 3.
    QTest::newRow("exact: no solution") << exact << dependent + "1\n" << QStringList() << 1 << QByteArray()
                                        << QByteArray("no solution: rank A = 2, rank [A|B] = 3\n");
    // With 2 the third row is fully the sum of the others: both ranks are 2, one less than the
    // number of unknowns.
    QTest::newRow("exact: infinitely many") << exact << dependent + "2\n" << QStringList() << 1 << QByteArray()
                                            << QByteArray("infinitely many solutions: rank 2 of 3\n");
    // Twice the first row would need 6 on the right and not 7, hence rank 1 for A against 2 for
    // [A|B].
    QTest::newRow("exact: a zero pivot") << exact << QByteArray("1\t2\t3\n2\t4\t7\n") << QStringList() << 1
                                         << QByteArray() << QByteArray("no solution: rank A = 1, rank [A|B] = 2\n");
    QTest::newRow("exact: one free unknown of two") << exact << QByteArray("1\t2\t3\n2\t4\t6\n") << QStringList()
                                                    << 1 << QByteArray()
                                                    << QByteArray("infinitely many solutions: rank 1 of 2\n");
    // A cell that cannot be read gives the same message with --exact as without it, and in the
    // same order: y before x.
    QTest::newRow("exact: a refused cell in the solve's words") << exact << QByteArray("2\ty\t3\nx\t3\t5\n")
                                                                << QStringList() << 1 << QByteArray() << rejected("y");

    // The separator: the locale's, or the flag's over it.
    QTest::newRow("comma from LANG") << onFile << QByteArray("2,0\t1\t3\n1\t3\t5,\n") << german << 0
                                     << QByteArray("0,8000\n1,4000\n") << QByteArray();
    QTest::newRow("full stop rejected under a comma locale")
        << onFile << QByteArray("2.0\t1\t3\n1\t3\t5\n") << german << 1 << QByteArray() << rejected("2.0");
    // The input has a full stop, which the German locale alone refuses in the row above; the flag
    // decides both the reading and the output.
    QTest::newRow("full stop from the flag over the locale")
        << QStringList{"--separator=.", FilePlace} << QByteArray("2.0\t1\t3\n1\t3\t5\n") << german << 0 << solution
        << QByteArray();
    // The option stands after the file here, so options are taken on either side of it.
    QTest::newRow("comma from the flag") << QStringList{FilePlace, "--separator=,"}
                                         << QByteArray("2,0\t1\t3\n1\t3\t5\n") << QStringList() << 0
                                         << QByteArray("0,8000\n1,4000\n") << QByteArray();

    // Problems with the file: exit code 2 and one line.
    const QByteArray tooMany = QByteArray("1\t1\n").repeated(31);
    QTest::newRow("no such file") << QStringList{dir_.filePath("absent.txt")} << QByteArray() << QStringList() << 2
                                  << QByteArray()
                                  << ("mereldant-solve: cannot read " + dir_.filePath("absent.txt").toUtf8()
                                      + ": No such file or directory\n");
    QTest::newRow("a folder") << QStringList{dir_.path()} << QByteArray() << QStringList() << 2 << QByteArray()
                              << ("mereldant-solve: cannot read " + dir_.path().toUtf8() + ": Is a directory\n");
    // The byte FF cannot occur in UTF-8. The text is refused as a file, with exit code 2, before
    // the cell could be refused as a number with code 1.
    QTest::newRow("not UTF-8") << onFile << QByteArray("2\t1\t3\n1\t\xff\t5\n") << QStringList() << 2 << QByteArray()
                               << QByteArray("mereldant-solve: <file>: line 2 is not UTF-8 text\n");
    // One digit, 2^20 - 4 blanks and the three bytes of tab, 1 and line end make 1048576 bytes:
    // the largest size still accepted.
    QTest::newRow("exactly 1 MiB") << onFile << ("1" + QByteArray((1 << 20) - 4, ' ') + "\t1\n") << QStringList()
                                   << 0 << QByteArray("1.0000\n") << QByteArray();
    // The same line with 2^20 blanks is four bytes too long.
    QTest::newRow("over 1 MiB") << onFile << ("1" + QByteArray(1 << 20, ' ') + "\t1\n") << QStringList() << 2
                                << QByteArray()
                                << QByteArray("mereldant-solve: <file>: more than 1048576 bytes; a system file holds "
                                              "at most 1 MiB\n");
    QTest::newRow("over 1 MiB on standard input")
        << onInput << ("1" + QByteArray(1 << 20, ' ') + "\t1\n") << QStringList() << 2 << QByteArray()
        << QByteArray("mereldant-solve: standard input: more than 1048576 bytes; a system file holds at most 1 MiB\n");
    QTest::newRow("no lines") << onFile << QByteArray() << QStringList() << 2 << QByteArray()
                              << QByteArray("mereldant-solve: <file>: no lines; a system has 1 to 30\n");
    QTest::newRow("31 lines") << onFile << tooMany << QStringList() << 2 << QByteArray()
                              << QByteArray("mereldant-solve: <file>: 31 lines; a system has at most 30\n");
    // Two lines make a system of order 2, so each needs two coefficients and a right-hand side.
    QTest::newRow("a line short of a cell")
        << onFile << QByteArray("2\t1\t3\n1\t3\n") << QStringList() << 2 << QByteArray()
        << QByteArray("mereldant-solve: <file>: line 2 has 2 cells; a system of 2 lines needs 3 on every line\n");
    QTest::newRow("a line short of a cell before an empty line")
        << onFile << QByteArray("2\t1\t3\n1\t3\n\n") << QStringList() << 2 << QByteArray()
        << QByteArray("mereldant-solve: <file>: line 2 has 2 cells; a system of 2 lines needs 3 on every line\n");
    QTest::newRow("an empty line inside counts")
        << onFile << QByteArray("2\t1\t3\n\n1\t3\t5\n") << QStringList() << 2 << QByteArray()
        << QByteArray("mereldant-solve: <file>: line 1 has 3 cells; a system of 3 lines needs 4 on every line\n");
    QTest::newRow("nothing but empty lines") << onFile << QByteArray("\n\r\n") << QStringList() << 2 << QByteArray()
                                             << QByteArray("mereldant-solve: <file>: no lines; a system has 1 to 30\n");
    // /dev/zero has no end, so a program that tried to read all of it would not finish; the kind
    // of file has to be looked at before reading.
    QTest::newRow("a device") << QStringList{"/dev/zero"} << QByteArray() << QStringList() << 2 << QByteArray()
                              << QByteArray("mereldant-solve: cannot read /dev/zero: a character device, not a file\n");
    QTest::newRow("a line with a cell too many on standard input")
        << onInput << QByteArray("2\t1\t3\t\n1\t3\t5\n") << QStringList() << 2 << QByteArray()
        << QByteArray("mereldant-solve: standard input: line 1 has 4 cells; a system of 2 lines needs 3 on every "
                      "line\n");

    // Problems with the command line.
    QTest::newRow("unknown option") << QStringList{"--fast", FilePlace} << example << QStringList() << 2
                                    << QByteArray()
                                    << QByteArray("mereldant-solve: unknown option '--fast' (see --help)\n");
    QTest::newRow("unknown short option") << QStringList{FilePlace, "-f"} << example << QStringList() << 2
                                          << QByteArray()
                                          << QByteArray("mereldant-solve: unknown option '-f' (see --help)\n");
    // The beginning shared by the three messages below; each adds the argument as it was given.
    const QByteArray separatorForm = "mereldant-solve: the separator is given as --separator=. or --separator=, ";
    QTest::newRow("separator other than . and ,")
        << QStringList{"--separator=;", FilePlace} << example << QStringList() << 2 << QByteArray()
        << (separatorForm + "(not '--separator=;')\n");
    QTest::newRow("separator of two characters")
        << QStringList{"--separator=,,", FilePlace} << example << QStringList() << 2 << QByteArray()
        << (separatorForm + "(not '--separator=,,')\n");
    // The value must be joined by '='. The bare option is refused at once, so the comma after it
    // is not taken for a file name.
    QTest::newRow("separator without a value")
        << QStringList{"--separator", ",", FilePlace} << example << QStringList() << 2 << QByteArray()
        << (separatorForm + "(not '--separator')\n");
    // The system is waiting on standard input, but the program reads it only when asked with "-".
    QTest::newRow("no file") << QStringList{"--full"} << example << QStringList() << 2 << QByteArray()
                             << QByteArray("mereldant-solve: no FILE given (see --help)\n");
    const auto badTimeout = [](const QByteArray &arg) {
        return "mereldant-solve: the exact solve's time limit is given as --exact-timeout=SECONDS, a number of "
               "seconds such as 2 or 0.5 (not '"
               + arg + "')\n";
    };
    // A sign, no value, an exponent, a word, a comma and a second full stop are all refused: the
    // limit is plain digits with at most one full stop, whatever the separator of the system. The
    // argument doubles as the row's name.
    for (const char *arg : {"--exact-timeout=-1", "--exact-timeout=", "--exact-timeout", "--exact-timeout=1e3",
                            "--exact-timeout=inf", "--exact-timeout=0,5", "--exact-timeout=1.2.3"})
        QTest::newRow(arg) << QStringList{arg, FilePlace} << example << QStringList() << 2 << QByteArray()
                           << badTimeout(arg);
    // The option may be given without --json or --exact; it then changes neither the output nor
    // the exit code.
    QTest::newRow("a time limit leaves the plain answer alone")
        << QStringList{"--exact-timeout=0.5", FilePlace} << example << QStringList() << 0 << solution << QByteArray();
    QTest::newRow("--exact with --steps but without --json")
        << QStringList{"--exact", "--steps", FilePlace} << example << QStringList() << 2 << QByteArray()
        << QByteArray("mereldant-solve: --exact and --steps go together only with --json, the steps being those of "
                      "the 80-bit solve (see --help)\n");
    // other.txt need not exist: two names are an error of the command line, found before either is
    // opened.
    QTest::newRow("two files") << QStringList{FilePlace, "other.txt"} << example << QStringList() << 2 << QByteArray()
                               << QByteArray("mereldant-solve: one FILE only, not both '<file>' and 'other.txt'\n");
    // The name is looked up in the current folder, where no file called --full is expected. The
    // message about reading shows that it was not taken as the option.
    QTest::newRow("an option after -- is a file") << QStringList{"--", "--full"} << example << QStringList() << 2
                                                  << QByteArray()
                                                  << QByteArray("mereldant-solve: cannot read --full: No such file "
                                                                "or directory\n");
    // -x after the -- counts as a second file, where before it the argument would be an unknown
    // option.
    QTest::newRow("two files after --") << QStringList{"--", FilePlace, "-x"} << example << QStringList() << 2
                                        << QByteArray()
                                        << QByteArray("mereldant-solve: one FILE only, not both '<file>' and '-x'\n");
}

void TestCli::answers()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, text);
    QFETCH(QStringList, settings);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);

    QByteArray input = text;
    if (const qsizetype at = arguments.indexOf(FilePlace); at >= 0) {
        arguments[at] = write(text);
        err.replace(FilePlace.toUtf8(), arguments[at].toUtf8());
        // A run on a file gets empty standard input, so a program that read the wrong source could
        // not answer correctly by accident.
        input.clear();
    }
    const Outcome run = Run(arguments, input, settings);
    // QCOMPARE leaves the test at the first difference. With standard error first, an unexpected
    // failure shows its message and not just another exit code.
    QCOMPARE(run.err, err);
    QCOMPARE(run.out, out);
    QCOMPARE(run.exitCode, exitCode);
}

// As a shell passes them: $0 is the program, $1 a folder of the test's own.
void TestCli::throughAShell_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    const QByteArray solution = "0.8000\n1.4000\n";
    // The shell hands over a path to a pipe, whose size is not known beforehand. The raw string
    // leaves \t and \n for printf to turn into tabs and line ends. With exec the program takes the
    // shell's place, so the exit code is its own.
    QTest::newRow("a process substitution") << R"(exec "$0" <(printf '2\t1\t3\n1\t3\t5\n'))" << 0 << solution
                                            << QByteArray();
    // The background writer opens the FIFO after 0.3 s, so the program usually gets there first
    // and must wait for the data instead of taking the FIFO for an empty file.
    QTest::newRow("a FIFO whose writer comes later")
        << R"(rm -f "$1/fifo"; mkfifo "$1/fifo"; (sleep 0.3; printf '2\t1\t3\n1\t3\t5\n' >"$1/fifo") & exec "$0" "$1/fifo")"
        << 0 << solution << QByteArray();
    // throughAShell() makes the socket under this name before the script runs, and replaces <dir>
    // in the expected message.
    QTest::newRow("a socket") << R"(exec "$0" "$1/socket")" << 2 << QByteArray()
                              << QByteArray("mereldant-solve: cannot read <dir>/socket: a socket, not a file\n");
    // Left open at the end: the rows add the arguments. The script changes into the folder first,
    // so that the name given to the program really begins with '-' and not with a path.
    const QString dashFile = R"(cd "$1" && printf '2\t1\t3\n1\t3\t5\n' >-x.tsv && exec "$0" )";
    QTest::newRow("a name beginning with - after --") << dashFile + "-- -x.tsv" << 0 << solution << QByteArray();
    QTest::newRow("a name beginning with - alone") << dashFile + "-x.tsv" << 2 << QByteArray()
                                                   << QByteArray("mereldant-solve: unknown option '-x.tsv' (see --help)\n");
}

void TestCli::throughAShell()
{
    QFETCH(QString, script);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);

    // Must stay alive until Run() has returned, as the script looks for it by name.
    const SocketFile socket(dir_.filePath("socket"));
    QVERIFY(socket.ok());
    err.replace("<dir>", dir_.path().toUtf8());
    // bash by name, since process substitution is not part of the standard shell language. What
    // follows the script in the arguments becomes $0 and $1.
    const Outcome run = Run({"-c", script, Program, dir_.path()}, {}, {}, QStringLiteral("/bin/bash"));
    QCOMPARE(run.err, err);
    QCOMPARE(run.out, out);
    QCOMPARE(run.exitCode, exitCode);
}

void TestCli::helpAndVersion()
{
    const Outcome help = Run({"--separator=;", "--help"});
    QCOMPARE(help.exitCode, 2); // an error before --help still counts
    // The counterpart of the call above: --help comes first, so the unknown option after it is not
    // reported. Arguments are taken from left to right, and the first that settles the run
    // decides.
    const Outcome usage = Run({"--help", "--fast"});
    QCOMPARE(usage.exitCode, 0);
    QVERIFY(usage.err.isEmpty());
    // Compares the first line alone, which leaves the rest of the help text free to change.
    QVERIFY2(usage.out.startsWith("Usage: mereldant-solve [--separator=C] [--full] [--steps] [--json] [--] FILE\n"),
             usage.out.constData());

    const Outcome version = Run({"--version"});
    QCOMPARE(version.exitCode, 0);
    QVERIFY(version.err.isEmpty());
    // MERELDANT_VERSION has to be a string literal, joined to its neighbours by the compiler.
    QCOMPARE(version.out, QByteArray("mereldant-solve " MERELDANT_VERSION "\n"));
}

void TestCli::loadsNoGuiLibrary()
{
    // The dynamic loader lists every library it starts, those opened later included.
    const Outcome run = Run({"-"}, "2\t1\t3\n1\t3\t5\n", {QStringLiteral("LD_DEBUG=libs")});
    QCOMPARE(run.exitCode, 0);
    // Makes sure that the loader's trace is there at all: with an empty trace, the loop below
    // would find none of the names and pass for the wrong reason.
    QVERIFY2(run.err.contains("calling init:") && run.err.contains("libQt6Core"), run.err.left(2000).constData());
    // The names are matched as parts of words, so any version suffix and any folder count.
    for (const char *gui : {"libQt6Gui", "libQt6Widgets", "libxcb", "libwayland", "libGL", "libEGL"})
        QVERIFY2(!run.err.contains(gui), gui);
}

void TestCli::failedWriteIsReported()
{
    // Run() reads standard output through a pipe, so this test drives QProcess itself. /dev/full
    // accepts being opened and fails on writing with "no space left". The redirection has to be
    // set before start().
    QProcess process;
    process.setProcessEnvironment(Environment({}));
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(Program, {write("2\t1\t3\n1\t3\t5\n")});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.readAllStandardError(),
             QByteArray("mereldant-solve: cannot write to standard output: No space left on device\n"));
    // The system was solved, but the answer did not get out, so the run must not end with 0.
    QCOMPARE(process.exitCode(), 2);
}

void TestCli::nearlySingularSystemWarns_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("warns");
    // The third row is the sum of the first two, but rounding leaves a pivot that is not exactly zero.
    QTest::newRow("dependent rows") << QByteArray("0.3\t0.7\t1.1\t1\n0.2\t0.9\t1.6\t1\n0.5\t1.6\t2.7\t1\n") << true;
    QTest::newRow("well conditioned") << QByteArray("2\t1\t3\n1\t3\t5\n") << false;
    // A large system alone is no reason for a warning: this one is well conditioned.
    QTest::newRow("order 30") << LargeSystem('.') << false;
}

// The warning goes to standard error; the answer and the exit code stay as
// they are without it.
void TestCli::nearlySingularSystemWarns()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, warns);

    // The expected answer comes from this process's own solve and not from numbers in the table,
    // so the dependent rows need no digits written down for a result that is mostly rounding
    // error.
    const Solved here = SolveHere(text, u'.');
    QByteArray expected;
    for (const std::u16string &line : here.texts)
        expected += QString::fromStdU16String(line).toUtf8() + '\n';

    const Outcome run = Run({write(text)});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, expected);
    // Without a warning standard error must be empty, not merely free of this message.
    if (!warns) {
        QCOMPARE(run.err, QByteArray());
        return;
    }
    // The estimate itself is left open, one or two digits and a negative exponent such as 5.4E-20.
    // Both ends are anchored, so nothing may come before or after the one line.
    static const QRegularExpression line(
        QStringLiteral("^warning: matrix close to singular, reciprocal condition estimate [0-9](\\.[0-9])?E-[0-9]+; "
                       "results may be inaccurate\n$"));
    QVERIFY2(line.match(QString::fromUtf8(run.err)).hasMatch(), run.err.constData());
}

void TestCli::fullTextReadsBackBitForBit_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<char>("separator");

    // 1/3 has no finite binary form, so the value is a rounded one and its last bit depends on the
    // digits shown.
    QTest::newRow("thirds") << QByteArray("3\t1\n") << '.';
    QTest::newRow("worked example") << QByteArray("2\t1\t3\n1\t3\t5\n") << '.';
    // The solution is -0, whose sign has to survive the text.
    QTest::newRow("negative zero") << QByteArray("1\t-0\n") << '.';
    // 7e-940 / 1e4000 = 7e-4940, below the smallest normal 80-bit number, about 3.4e-4932, but
    // still above zero.
    QTest::newRow("subnormal") << QByteArray("1e4000\t7e-940\n") << '.';
    // 1e932 / 3e-4000 is about 3.3e4931, a little under the largest finite value of about
    // 1.2e4932.
    QTest::newRow("near the top of the range") << QByteArray("3e-4000\t1e932\n") << '.';
    QTest::newRow("order 30") << LargeSystem('.') << '.';
    QTest::newRow("order 30, comma") << LargeSystem(',') << ',';
}

void TestCli::fullTextReadsBackBitForBit()
{
    QFETCH(QByteArray, text);
    QFETCH(char, separator);

    const Solved here = SolveHere(text, char16_t(separator));
    const int n = here.n;
    const TVector &x = here.x;

    const Outcome run = Run({"--full", QStringLiteral("--separator=") + separator, write(text)});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.err.isEmpty());
    QVERIFY(run.out.endsWith('\n'));
    // The final line end is cut off first; splitting with it in place would give one empty line
    // too many and spoil the count.
    const QList<QByteArray> lines = run.out.chopped(1).split('\n');
    QCOMPARE(lines.size(), n);

    const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    QVERIFY(c);
    for (int i = 1; i <= n; ++i) {
        QByteArray line = lines[i - 1];
        // One separator in each line, and the line after this rules out the other character, so a
        // grouped or mixed form such as 1.234,5 cannot pass.
        QCOMPARE(line.count(separator), 1);
        QVERIFY(!line.contains(separator == '.' ? ',' : '.'));
        line.replace(separator, '.');
        char *end = nullptr;
        const long double value = strtold_l(line.constData(), &end, c);
        // strtold_l has to consume the whole line; otherwise a value with trailing characters
        // could still match.
        QCOMPARE(end, line.constData() + line.size());
        // Lines count from 0 and the solution from 1, hence lines[i - 1] against x[i].
        QVERIFY2(SameBits(value, x[i]), line.constData());
    }
    freelocale(c);
}

// The window's rule, FormatSettings::Read() in this process, against the
// separator the program shows under the same environment.
void TestCli::separatorFollowsWindowRule_data()
{
    QTest::addColumn<QStringList>("settings");

    QTest::newRow("none set") << QStringList();
    QTest::newRow("LANG") << QStringList{"LANG=de_DE.UTF-8"};
    // Two variables that disagree: English has a full stop and German a comma, so the result shows
    // which of them was followed.
    QTest::newRow("LC_NUMERIC over LANG") << QStringList{"LC_NUMERIC=en_US.UTF-8", "LANG=de_DE.UTF-8"};
    QTest::newRow("LC_NUMERIC alone") << QStringList{"LC_NUMERIC=ru_RU.UTF-8"};
    QTest::newRow("LC_ALL over the rest") << QStringList{"LC_ALL=ru_RU.UTF-8", "LC_NUMERIC=en_US.UTF-8", "LANG=C"};
    QTest::newRow("LC_ALL=C over German") << QStringList{"LC_ALL=C", "LANG=de_DE.UTF-8"};
    // The variable reaches the program set but empty. The German LANG behind it must then decide.
    QTest::newRow("empty LC_ALL counts as unset") << QStringList{"LC_ALL=", "LANG=de_DE.UTF-8"};
    QTest::newRow("Swiss French, which glibc lacks here") << QStringList{"LANG=fr_CH.UTF-8"};
    QTest::newRow("Swiss German") << QStringList{"LANG=de_CH.UTF-8"};
    QTest::newRow("no codeset") << QStringList{"LANG=ru_RU"};
    QTest::newRow("modifier") << QStringList{"LC_ALL=de_DE@euro"};
    // No such locale exists. The row asks for agreement with the window's rule, whatever separator
    // that falls back to.
    QTest::newRow("unknown locale") << QStringList{"LANG=xx_YY"};
    QTest::newRow("separator beyond ASCII") << QStringList{"LANG=ar_EG.UTF-8"};
}

void TestCli::separatorFollowsWindowRule()
{
    QFETCH(QStringList, settings);

    // The settings go into this process for FormatSettings and, through Run(), into the child.
    // Read() has to come after them; init() takes them out again before the next row.
    for (const QString &setting : settings)
        qputenv(setting.section(u'=', 0, 0).toLatin1(), setting.section(u'=', 1).toUtf8());
    FormatSettings::Read();

    // 0.8 shows its separator in the second character.
    const Outcome run = Run({"-"}, "2\t1\t3\n1\t3\t5\n", settings);
    QCOMPARE(run.exitCode, 0);
    const QString shown = QString::fromUtf8(run.out);
    // The check guards at(1), which must not be called on a shorter text.
    QVERIFY2(shown.size() > 1, run.out.constData());
    // The output was decoded from UTF-8 first, so a separator of several bytes is still one
    // character here. The input has whole numbers only and reads alike under each of the locales.
    QCOMPARE(shown.at(1), QChar(FormatSettings::DecimalSeparator()));
}

// The same text as «Ход решения» copies, for a solved and a failed system;
// the error box's text and exit code 1 after a failure, as without --steps.
void TestCli::stepsAsTheWindowCopiesThem_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("err");
    // The last lines expected, written by hand. The full text is compared with one made from the
    // same step functions; the ending pins part of it independently of them.
    QTest::addColumn<QByteArray>("ending");

    const QByteArray example = "2\t1\t3\n1\t3\t5\n";
    QTest::newRow("worked example") << example << QStringList{"--steps"} << 0 << QByteArray()
                                    << QByteArray("\nРешение X\n  x[1] = 0.8\n  x[2] = 1.4\n");
    // With --full the unknowns show the rounding of the 80-bit values: 0.8 and 1.4 cannot be held
    // exactly, and their 21st digits tell.
    QTest::newRow("21 digits with a comma")
        << QByteArray("2\t1\t3\n1\t3\t5\n") << QStringList{"--full", "--separator=,", "--steps"} << 0
        << QByteArray() << QByteArray("  x[1] = 8,00000000000000000011E-1\n  x[2] = 1,39999999999999999998E0\n");
    // In all three rows the second coefficient equals the first, so clearing column 1 clears
    // column 2 below the first row as well. Step 2 then divides 0 by 0 for its multiplier.
    QTest::newRow("a zero pivot at a middle step")
        << QByteArray("2\t2\t1\t1\n1\t1\t3\t2\n4\t4\t2\t3\n") << QStringList{"--steps"} << 1
        << QByteArray("Invalid floating point operation.\n")
        << QByteArray("недопустимая операция. Система вырождена или несовместна.\n");
    QTest::newRow("order 30, some 400 KiB") << LargeSystem('.') << QStringList{"--steps"} << 0 << QByteArray()
                                            << QByteArray();
    // The cell is refused before the elimination, so there are no steps and standard output stays
    // empty.
    QTest::newRow("a text that is no number") << QByteArray("2\tx\t3\n1\t3\t5\n") << QStringList{"--steps"} << 1
                                              << QByteArray("'x' is not a valid floating point value.\n")
                                              << QByteArray();
}

void TestCli::stepsAsTheWindowCopiesThem()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, err);
    QFETCH(QByteArray, ending);

    // The options are read back from the row's arguments, so the text made here and the program's
    // use the same separator and number of digits.
    const bool full = arguments.contains("--full");
    const char16_t separator = arguments.contains("--separator=,") ? u',' : u'.';
    const Solved here = SolveHere(text, separator);
    // Without a record nothing is expected on standard output. A solve that failed in the
    // elimination does have one, and its steps up to the failure are expected along with exit code
    // 1.
    const QByteArray expected =
        here.record ? QString::fromStdU16String(StepsPlainText(MakeStepsDocument(*here.record, {separator, full})))
                          .toUtf8()
                    : QByteArray();

    const Outcome run = Run(arguments << write(text));
    QCOMPARE(run.err, err);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, expected);
    QVERIFY2(run.out.endsWith(ending), run.out.right(300).constData());
}

// Each row runs --json on a system, with the further arguments given; the
// object must pass the schema, and hold the values solved here.
void TestCli::jsonAgainstItsSchema_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("failure"); // the object expected, or null

    const QByteArray example = "2\t1\t3\n1\t3\t5\n";
    const QByteArray middleZero = "2\t2\t1\t1\n1\t1\t3\t2\n4\t4\t2\t3\n";
    // Step 2 is to clear row 3 and fails in forming its multiplier, which belongs to a row and not
    // to a single column, so the column is null.
    const QByteArray middleZeroFailure =
        R"({"message": "Invalid floating point operation.", "kind": "invalid-operation", "stage": "elimination",
            "operation": "multiplier", "step": 2, "row": 3, "column": null, "zero_pivot": true})";
    // In a system of order 2 column 3 is the right-hand side. Nothing had been calculated yet, so
    // operation and step are null.
    const QByteArray notANumberFailure =
        R"({"message": "'x' is not a valid floating point value.", "kind": "not-a-number", "stage": "reading",
            "operation": null, "step": null, "row": 2, "column": 3, "zero_pivot": false})";

    QTest::newRow("solved") << example << QStringList() << QStringList() << 0 << QByteArray("null");
    QTest::newRow("solved, with the steps") << example << QStringList{"--steps"} << QStringList() << 0
                                            << QByteArray("null");
    QTest::newRow("solved, with a comma") << QByteArray("2,5\t1\t3\n1\t3\t5\n") << QStringList{"--separator=,"}
                                          << QStringList() << 0 << QByteArray("null");
    QTest::newRow("solved, with the locale's Arabic separator")
        << example << QStringList{"--steps"} << QStringList{"LANG=ar_EG.UTF-8"} << 0 << QByteArray("null");
    QTest::newRow("close to singular, with the steps")
        << QByteArray("0.3\t0.7\t1.1\t1\n0.2\t0.9\t1.6\t1\n0.5\t1.6\t2.7\t1\n") << QStringList{"--steps"}
        << QStringList() << 0 << QByteArray("null");
    QTest::newRow("order 30, with the steps") << LargeSystem('.') << QStringList{"--steps"} << QStringList() << 0
                                              << QByteArray("null");
    QTest::newRow("a zero pivot at a middle step") << middleZero << QStringList() << QStringList() << 1
                                                   << middleZeroFailure;
    QTest::newRow("a zero pivot at a middle step, with the steps")
        << middleZero << QStringList{"--steps"} << QStringList() << 1 << middleZeroFailure;
    // Row 2 minus row 1 gives -1E4932 - 1E4932 = -2E4932, beyond the largest 80-bit value, in row
    // 2, column 2 of step 1. The pivot itself is 1, so zero_pivot is false.
    QTest::newRow("an overflow in the elimination")
        << QByteArray("1\t1E4932\t1\n1\t-1E4932\t1\n") << QStringList{"--steps"} << QStringList() << 1
        << QByteArray(R"({"message": "Floating point overflow.", "kind": "overflow", "stage": "elimination",
                         "operation": "entry", "step": 1, "row": 2, "column": 2, "zero_pivot": false})");
    // The elimination goes through and leaves 0·y equal to something other than zero. The failure
    // therefore comes with the last unknown, in row 2, and has no elimination step to name.
    QTest::newRow("a division by zero in the back substitution")
        << QByteArray("1\t2\t3\n2\t4\t7\n") << QStringList() << QStringList() << 1
        << QByteArray(R"({"message": "Floating point division by zero.", "kind": "division-by-zero",
                         "stage": "back-substitution", "operation": "solution", "step": null, "row": 2,
                         "column": null, "zero_pivot": true})");
    QTest::newRow("a text that is no number") << QByteArray("2\t1\t3\n1\t3\tx\n") << QStringList() << QStringList()
                                              << 1 << notANumberFailure;
    QTest::newRow("a text that is no number, with the steps")
        << QByteArray("2\t1\t3\n1\t3\tx\n") << QStringList{"--steps"} << QStringList() << 1 << notANumberFailure;
}

void TestCli::jsonAgainstItsSchema()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, settings);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, failure);

    const Outcome run = Run(QStringList{"--json"} << arguments << write(text), {}, settings);
    QCOMPARE(run.exitCode, exitCode);
    // The validator reads files, so the output is stored first. write() gives it a new name and
    // leaves the system's file alone.
    const QString output = write(run.out);
    QProcess validator;
    validator.start(Validator, {Schema, output});
    QVERIFY(validator.waitForFinished(60000));
    // On a failure the message holds the validator's own words and the start of the object, cut at
    // 2000 bytes because the steps of order 30 are long.
    QVERIFY2(validator.exitStatus() == QProcess::NormalExit && validator.exitCode() == 0,
             (validator.readAllStandardError() + run.out.left(2000)).constData());

    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(run.out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // A QJsonDocument has an array or an object at its top, and the row's text may be a bare null.
    // The brackets make it an array of one, whose first element is the value wanted.
    const QJsonValue expectedFailure = QJsonDocument::fromJson("[" + failure + "]").array().first();
    QCOMPARE(object["failure"], expectedFailure);

    // The values of the same solve here, 21 digits each, with the separator in force.
    for (const QString &setting : settings)
        qputenv(setting.section(u'=', 0, 0).toLatin1(), setting.section(u'=', 1).toUtf8());
    FormatSettings::Read();
    // The flag goes before the locale, as in the program. Read() above has already taken the row's
    // settings into account.
    const QChar separator = arguments.contains("--separator=,") ? QChar(u',') : QChar(FormatSettings::DecimalSeparator());
    const Solved here = SolveHere(text, separator.unicode());
    QCOMPARE(object["order"].toInt(), here.n);
    const bool solved = exitCode == 0;
    QStringList texts;
    for (const std::u16string &t : here.texts)
        texts << QString::fromStdU16String(t);
    // Compares the texts as strings; after a failure the array must be empty, whatever the solve
    // here left behind.
    QCOMPARE(object["x"].toVariant().toStringList(), solved ? texts : QStringList());
    // The array counts from 0 and the vector from 1, so the function passed in adds 1.
    QVERIFY(SameValues(object["values"].toArray(), solved ? here.n : 0, [&](int i) { return here.x[i + 1]; },
                       separator));
    QCOMPARE(object["check"].isObject(), solved);

    // The member must be missing when it was not asked for, not just empty.
    QCOMPARE(object.contains("steps"), arguments.contains("--steps"));
    if (!arguments.contains("--steps"))
        return;
    const QJsonArray steps = object["steps"].toArray();
    // A refused cell leaves no elimination: the arrays are there, since --steps was given, but
    // hold nothing.
    if (!here.record) {
        QVERIFY(steps.isEmpty() && object["back_substitution"].toArray().isEmpty());
        return;
    }
    const SolveRecord &record = *here.record;
    const int n = record.Order;
    // Compares a matrix of the object with the recorded one after step k, where 0 means before the
    // first step. It must have n rows of n + 1 cells, the last being the right-hand side. For n =
    // 3 and k = 2, cells (2,1) and (3,1) must be null, while (3,2), just cleared by step 2, must
    // still hold its value. After step 1 no cell is null.
    const auto sameMatrix = [&](const QJsonArray &rows, int k) {
        if (rows.size() != n)
            return false;
        for (int i = 1; i <= n; ++i) {
            const QJsonArray row = rows[i - 1].toArray();
            if (row.size() != n + 1)
                return false;
            for (int j = 1; j <= n + 1; ++j) {
                // Below the diagonal of the columns done before step k: nothing.
                if (k > 0 && j < k && i > j ? !row[j - 1].isNull()
                                            : !SameBits(ValueOf(row[j - 1].toString(), separator), record.Working(k)(i, j)))
                    return false;
            }
        }
        return true;
    };
    QVERIFY(sameMatrix(object["augmented_matrix"].toArray(), 0));
    // Equal counts matter for failed systems too, where the steps break off early, and they keep
    // the index into record.Steps below in range.
    QCOMPARE(steps.size(), qsizetype(record.Steps.size()));
    for (int k = 1; k <= steps.size(); ++k) {
        const QJsonObject step = steps[k - 1].toObject();
        const EliminationStep &recorded = record.Steps[std::size_t(k - 1)];
        QCOMPARE(step["step"].toInt(), k);
        QCOMPARE(step["pivot_row"].toInt(), recorded.PivotRow);
        // The pivot row is the one chosen for step k, so a number other than k means that two rows
        // changed places.
        QCOMPARE(step["exchanged"].toBool(), recorded.PivotRow != k);
        QVERIFY(SameBits(ValueOf(step["pivot"].toString(), separator), recorded.Pivot));
        const QJsonArray multipliers = step["multipliers"].toArray();
        QCOMPARE(multipliers.size(), qsizetype(recorded.Multipliers.size()));
        for (qsizetype m = 0; m < multipliers.size(); ++m) {
            // The multipliers belong to the rows below the pivot, in order: at step 1 of a system
            // of order 3 they are for rows 2 and 3.
            QCOMPARE(multipliers[m]["row"].toInt(), k + 1 + int(m));
            QVERIFY(SameBits(ValueOf(multipliers[m]["value"].toString(), separator), recorded.Multipliers[m].Value));
        }
        QVERIFY2(sameMatrix(step["matrix"].toArray(), k), qPrintable(QString::number(k)));
    }
    const QJsonArray back = object["back_substitution"].toArray();
    QCOMPARE(back.size(), qsizetype(record.BackSubstitution.size()));
    for (qsizetype r = 0; r < back.size(); ++r) {
        // Back substitution runs upwards, so the first entry is for row n and the next for n - 1.
        QCOMPARE(back[r]["row"].toInt(), n - int(r));
        QVERIFY(SameBits(ValueOf(back[r]["value"].toString(), separator), record.BackSubstitution[r].Value));
        // `sum` is compared beside the value, so the object has to carry the intermediate result
        // of the row and not the solution alone.
        QVERIFY(SameBits(ValueOf(back[r]["sum"].toString(), separator), record.BackSubstitution[r].Sum));
    }
}

// Each row runs --json on a system and compares the "exact" member with the
// one written here by hand; where the row gives the exact solution, the
// true error in it is computed here from this process's own 80-bit solve.
void TestCli::jsonCarriesTheExactAnswer_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("err"); // checked unless null
    QTest::addColumn<QByteArray>("exact");
    QTest::addColumn<QStringList>("solution"); // for the reference error, when given

    // IntegralSolutionSystem() fills these with the known solutions while it makes the tables, so
    // both calls must stand before the rows that turn x10 and x30 into texts.
    std::vector<long double> x10, x30;
    const QByteArray integral10 = TextOf(IntegralSolutionSystem(10, x10));
    const QByteArray integral30 = TextOf(IntegralSolutionSystem(30, x30));
    const QByteArray example = "2\t1\t3\n1\t3\t5\n";
    // The third row is the sum of the first two; the right side is not.
    const QByteArray inconsistent = "0.3\t0.7\t1.1\t1\n0.2\t0.9\t1.6\t1\n0.5\t1.6\t2.7\t1\n";
    // The same matrix with 2 in place of 1 on the last line: 1 + 1 = 2, so the third row now
    // follows from the others.
    const QByteArray consistent = "0.3\t0.7\t1.1\t1\n0.2\t0.9\t1.6\t1\n0.5\t1.6\t2.7\t2\n";
    // Without a single solution there is no true value to measure against, and the error is null.
    const QByteArray noneExact = R"({"count": "none", "rank_a": 2, "rank_ab": 3, "error": null})";
    const QStringList exact{QStringLiteral("--exact")};

    // The object leaves out "error": since this row gives a solution, the test adds the member
    // itself.
    QTest::newRow("one solution: the true error") << integral10 << QStringList() << 0 << QByteArray()
                                                   << QByteArray(R"({"count": "one", "rank_a": 10, "rank_ab": 10})")
                                                   << IntegerTexts(x10);
    QTest::newRow("one solution of order 30, with a comma")
        << integral30 << QStringList{"--separator=,"} << 0 << QByteArray()
        << QByteArray(R"({"count": "one", "rank_a": 30, "rank_ab": 30})") << IntegerTexts(x30);
    // Both values come out exact in 80-bit arithmetic, so the error is written by hand as "0" and
    // the solution column stays empty.
    QTest::newRow("exactly solved values: no error")
        << QByteArray("2\t0\t8\n0\t-0.5\t1.5\n") << QStringList() << 0 << QByteArray()
        << QByteArray(R"({"count": "one", "rank_a": 2, "rank_ab": 2, "error": "0"})") << QStringList();
    // Exit code 0 although no solution exists: without --exact the 80-bit solve decides, and it
    // finds no pivot that is exactly zero.
    QTest::newRow("no solution, although the 80-bit solve answers")
        << inconsistent << QStringList() << 0 << QByteArray() << noneExact << QStringList();
    QTest::newRow("infinitely many, although the 80-bit solve answers")
        << consistent << QStringList() << 0 << QByteArray()
        << QByteArray(R"({"count": "infinitely", "rank_a": 2, "rank_ab": 2, "error": null})") << QStringList();
    QTest::newRow("a zero pivot: the exact verdict all the same")
        << QByteArray("1\t2\t3\n2\t4\t7\n") << QStringList() << 1
        << QByteArray("Floating point division by zero.\n")
        << QByteArray(R"({"count": "none", "rank_a": 1, "rank_ab": 2, "error": null})") << QStringList();
    // The exact solve needs the same cells and cannot start from one that is no number, so the
    // whole member is null.
    QTest::newRow("a refused cell: nothing exact") << QByteArray("2\t1\t3\n1\t3\tx\n") << QStringList() << 1
                                                   << QByteArray("'x' is not a valid floating point value.\n")
                                                   << QByteArray("null") << QStringList();

    // --exact: the fractions themselves, and the exact answer decides the exit status.
    QTest::newRow("--exact: one solution")
        << example << exact << 0 << QByteArray("")
        << QByteArray(R"({"count": "one", "rank_a": 2, "rank_ab": 2, "x": ["4/5", "7/5"],
                         "free_unknowns": [], "null_space": []})")
        << QStringList{"4/5", "7/5"};
    // The same system as without --exact, but now the exact verdict sets the exit code to 1 and
    // appears on standard error, while the object is still written.
    QTest::newRow("--exact: no solution")
        << inconsistent << exact << 1 << QByteArray("no solution: rank A = 2, rank [A|B] = 3\n")
        << QByteArray(R"({"count": "none", "rank_a": 2, "rank_ab": 3, "error": null, "x": [],
                         "free_unknowns": [], "null_space": []})")
        << QStringList();
    // x + 2y = 3: x = 3 − 2y, y free.
    QTest::newRow("--exact with the steps: one free unknown after a zero pivot")
        << QByteArray("1\t2\t3\n2\t4\t6\n") << QStringList{"--exact", "--steps"} << 1
        << QByteArray("infinitely many solutions: rank 1 of 2\n")
        << QByteArray(R"({"count": "infinitely", "rank_a": 1, "rank_ab": 1, "error": null, "x": ["3", "0"],
                         "free_unknowns": [2], "null_space": [["-2", "1"]]})")
        << QStringList();
    // x + y + z = 2 three times over: x = 2 − y − z.
    QTest::newRow("--exact: two free unknowns")
        << QByteArray("1\t1\t1\t2\n2\t2\t2\t4\n-3\t-3\t-3\t-6\n") << exact << 1
        << QByteArray("infinitely many solutions: rank 1 of 3\n")
        << QByteArray(R"({"count": "infinitely", "rank_a": 1, "rank_ab": 1, "error": null, "x": ["2", "0", "0"],
                         "free_unknowns": [2, 3], "null_space": [["-1", "1", "0"], ["-1", "0", "1"]]})")
        << QStringList();
    // 0.3x = -0.7 gives -7/3. The solution column repeats the fraction so that the error of the
    // 80-bit value can be worked out from it.
    QTest::newRow("--exact: a fraction from decimals, with a comma")
        << QByteArray("0,3\t-0,7\n") << QStringList{"--exact", "--separator=,"} << 0 << QByteArray("")
        << QByteArray(R"({"count": "one", "rank_a": 1, "rank_ab": 1, "x": ["-7/3"], "free_unknowns": [],
                         "null_space": []})")
        << QStringList{"-7/3"};

    // The time limit: none at all, or one far shorter than the exact solve.
    QTest::newRow("no time for the exact solve") << example << QStringList{"--exact-timeout=0"} << 0 << QByteArray()
                                                 << QByteArray("null") << QStringList();
    // The limit runs out before the exact solve is done, which costs the "exact" member and
    // nothing else: the run still ends with 0.
    QTest::newRow("a millisecond for long numbers") << LongDigitsSystem() << QStringList{"--exact-timeout=0.001"} << 0
                                                    << QByteArray() << QByteArray("null") << QStringList();
    QTest::newRow("--exact is not bounded by the time limit")
        << example << QStringList{"--exact", "--exact-timeout=0"} << 0 << QByteArray("")
        << QByteArray(R"({"count": "one", "rank_a": 2, "rank_ab": 2, "x": ["4/5", "7/5"],
                         "free_unknowns": [], "null_space": []})")
        << QStringList{"4/5", "7/5"};
}

void TestCli::jsonCarriesTheExactAnswer()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, err);
    QFETCH(QByteArray, exact);
    QFETCH(QStringList, solution);

    const Outcome run = Run(QStringList{"--json"} << arguments << write(text));
    QCOMPARE(run.exitCode, exitCode);
    // Null and empty differ here: QByteArray() leaves standard error unchecked, while
    // QByteArray("") demands that it be empty. Rows on nearly singular systems without --exact use
    // the first.
    if (!err.isNull())
        QCOMPARE(run.err, err);
    QProcess validator;
    validator.start(Validator, {Schema, write(run.out)});
    QVERIFY(validator.waitForFinished(60000));
    QVERIFY2(validator.exitStatus() == QProcess::NormalExit && validator.exitCode() == 0,
             (validator.readAllStandardError() + run.out.left(2000)).constData());

    QJsonValue expected = QJsonDocument::fromJson("[" + exact + "]").array().first();
    // Rows without a solution list carry the whole expected object themselves, with any "error"
    // member written out.
    if (!solution.isEmpty()) {
        // The error is a decimal text in the object, so it is written with the separator the row
        // asked for.
        const char separator = arguments.contains("--separator=,") ? ',' : '.';
        const Solved here = SolveHere(text, char16_t(separator));
        QJsonObject withError = expected.toObject();
        // The 80-bit values are measured against the known fractions and rounded to two digits,
        // then set against the figure the program worked out for itself.
        withError["error"] = QString::fromStdString(TwoDigitsOf(RelativeErrorNearFractions(here.x, solution), separator));
        expected = withError;
    }
    // Compares the whole member, so an extra or missing name in it fails as surely as a wrong
    // value. Without --exact this also shows that "x" and "null_space" are absent.
    QCOMPARE(QJsonDocument::fromJson(run.out).object()["exact"], expected);
}

// Runs the tests under a QCoreApplication, so they need no display. The moc output has to be
// included below, because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
