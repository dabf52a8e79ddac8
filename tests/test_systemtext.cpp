/*
 * Checks how text is split into cells, joined again, parsed into a system, and read from devices
 * and files. Expected tables are written as short layouts that Rows turns into cells, and Describe
 * flattens a parse outcome into one string, so that success and failure fit the same column of a
 * data table. Each data function feeds the test that shares its name, row by row. Saving is
 * checked by parsing the saved bytes again and comparing the cells.
 */
#include "SystemText.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

// Registering the types lets them travel as column values through QTest::addColumn and QFETCH,
// which hold them as meta types.
Q_DECLARE_METATYPE(CellRows)
Q_DECLARE_METATYPE(CellSplit)
Q_DECLARE_METATYPE(SystemTextProblem::Kind)

namespace {

// "a|b/c|d" → rows "a","b" and "c","d": short enough to read in a table.
CellRows Rows(const QString &layout)
{
    // An empty layout still gives one row with one empty cell, since splitting an empty string
    // yields one empty part. A table without rows therefore has to be written as CellRows{}.
    CellRows rows;
    for (const QString &row : layout.split(u'/'))
        rows << row.split(u'|');
    return rows;
}

QString Describe(const SystemTextResult &result)
{
    if (const auto *rows = std::get_if<CellRows>(&result))
        return QStringLiteral("%1 rows").arg(rows->size());
    const auto &p = std::get<SystemTextProblem>(result);
    // The kind is printed as its enumerator's number, so the expected strings in parse_data depend
    // on the order of the enumeration.
    return QStringLiteral("problem %1 line %2 expected %3 found %4").arg(p.kind).arg(p.line).arg(p.expected).arg(p.found);
}

} // namespace

class TestSystemText : public QObject {
    Q_OBJECT

private slots:
    void split_data();
    void split();
    void joinIsTheInverseOfTheTabForm();
    void parse_data();
    void parse();
    void parseKeepsCellsVerbatim();
    void savedBytesReadBack_data();
    void savedBytesReadBack();
    void readLimitsWhatItReads();
    void unreadableFiles();
};

void TestSystemText::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<CellSplit>("mode");
    QTest::addColumn<CellRows>("rows");

    const auto A = CellSplit::Auto;
    QTest::newRow("tabs") << "1\t2\t3\n4\t5\t6" << A << Rows("1|2|3/4|5|6");
    QTest::newRow("final break adds no row") << "1\t2\n3\t4\n" << A << Rows("1|2/3|4");
    QTest::newRow("crlf and lone cr") << "1\t2\r\n3\t4\r5\t6\r\n" << A << Rows("1|2/3|4/5|6");
    // Two tabs make three cells: the first line is an empty cell, a cell of one blank and another
    // empty cell.
    QTest::newRow("empty cells and blanks kept in tab form") << "\t \t\n 1 \t\t" << A << Rows("| |/ 1 ||");
    QTest::newRow("one empty line is one empty cell") << "\n" << A << Rows("");
    QTest::newRow("inner empty line") << "1\t2\n\n3\t4" << A << Rows("1|2//3|4");
    QTest::newRow("semicolons when no tab") << "1,5;2\n 3 ;" << A << Rows("1,5|2/ 3 |");
    QTest::newRow("tab wins over semicolon") << "1;2\t3" << A << Rows("1;2|3");
    // One separator for the whole text, chosen from all of it, not line by line.
    QTest::newRow("a tab on a later line splits every line at tabs") << "1;2\n3\t4" << A << Rows("1;2/3|4");
    QTest::newRow("a semicolon on a later line splits every line at ;") << "1 2\n3;4" << A << Rows("1 2/3|4");
    // In the blank form a run of blanks is one separator, and blanks at either end of a line add
    // no cell: "4 5  6  " gives three.
    QTest::newRow("runs of blanks") << "  1.5   -2 3\n4 5  6  " << A << Rows("1.5|-2|3/4|5|6");
    QTest::newRow("blank line in blank form") << "1 2\n   \n3" << A << Rows("1|2//3");
    QTest::newRow("nothing") << "" << A << CellRows{};
    QTest::newRow("tabs only keeps semicolons and blanks") << "1;2 3\n4" << CellSplit::Tabs << Rows("1;2 3/4");
}

void TestSystemText::split()
{
    QFETCH(QString, text);
    QFETCH(CellSplit, mode);
    QFETCH(CellRows, rows);
    QCOMPARE(SplitCells(text, mode), rows);
}

void TestSystemText::joinIsTheInverseOfTheTabForm()
{
    // The first row ends in an empty cell and the second has one in the middle, so both a trailing
    // tab and a doubled one must survive the round trip.
    const CellRows rows = Rows("1| 2 |/-3,5||x");
    QCOMPARE(JoinCells(rows, false), QString("1\t 2 \t\n-3,5\t\tx"));
    QCOMPARE(JoinCells(rows, true), QString("1\t 2 \t\n-3,5\t\tx\n"));
    QCOMPARE(SplitCells(JoinCells(rows, true), CellSplit::Tabs), rows);
    QCOMPARE(JoinCells({}, true), QString());
}

void TestSystemText::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("outcome");

    // The number of lines sets the expected width: n lines need n + 1 cells each, so two lines
    // want three and a single line wants two.
    QTest::newRow("order 2") << QByteArray("2\t1\t3\n1\t3\t5\n") << "2 rows";
    QTest::newRow("order 1 without final break") << QByteArray("4\t2") << "1 rows";
    QTest::newRow("byte-order mark skipped") << QByteArray("\xEF\xBB\xBF" "4\t2\n") << "1 rows";
    QTest::newRow("empty") << QByteArray() << "problem 3 line 0 expected 0 found 0";
    QTest::newRow("short second line") << QByteArray("1\t2\t3\n4\t5\n") << "problem 5 line 2 expected 3 found 2";
    QTest::newRow("long first line") << QByteArray("1\t2\t3\n") << "problem 5 line 1 expected 2 found 3";
    QTest::newRow("latin-1 on line 2") << QByteArray("1\t2\n\xE9\t3\n") << "problem 1 line 2 expected 0 found 0";
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF\t1") << "problem 1 line 1 expected 0 found 0";
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80\t1") << "problem 1 line 1 expected 0 found 0";
    // The byte D0 opens a two-byte sequence, and the text ends before its second byte.
    QTest::newRow("cut sequence at the end") << QByteArray("1\t2\xD0") << "problem 1 line 1 expected 0 found 0";
    QTest::newRow("cyrillic is fine") << QByteArray("\xD0\xB0\t1") << "1 rows";
    QTest::newRow("empty lines at the end") << QByteArray("2\t1\t3\n1\t3\t5\n\n\r\n\r") << "2 rows";
    QTest::newRow("the short line named, not the empty one after it") << QByteArray("2\t1\t3\n1\t3\n\n")
                                                                     << "problem 5 line 2 expected 3 found 2";
    QTest::newRow("nothing but empty lines") << QByteArray("\n\n") << "problem 3 line 0 expected 0 found 0";
    // The line holding one blank counts as a second row. The order becomes 2, and the first line,
    // with 2 cells, is already short of 3.
    QTest::newRow("a line of blanks is no empty line") << QByteArray("4\t2\n \n") << "problem 5 line 1 expected 3 found 2";

    // 31 rows of 32 cells have the right shape, so the row limit is what refuses them.
    QByteArray thirtyOne;
    for (int i = 0; i < 31; ++i)
        thirtyOne += QByteArray("0\t").repeated(31) + "0\n";
    QTest::newRow("31 rows") << thirtyOne << "problem 4 line 0 expected 30 found 31";
    QByteArray thirty;
    for (int i = 0; i < 30; ++i)
        thirty += QByteArray("0\t").repeated(30) + "0\n";
    QTest::newRow("30 rows") << thirty << "30 rows";
    // Read as text, these blanks would end as problem 5, like the row after the next. Problem 2
    // shows that the size is judged before the content.
    QTest::newRow("over 1 MiB") << QByteArray(MaxSystemTextBytes + 1, ' ') << "problem 2 line 0 expected 1048576 found 1048577";
    // read, not refused: a megabyte of blanks is one row of one cell, which is too few
    QTest::newRow("exactly 1 MiB is read") << QByteArray(MaxSystemTextBytes, ' ') << "problem 5 line 1 expected 2 found 1";
}

void TestSystemText::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, outcome);
    QCOMPARE(Describe(ParseSystemText(bytes, CellSplit::Auto)), outcome);
}

void TestSystemText::parseKeepsCellsVerbatim()
{
    const auto result = ParseSystemText(QByteArray("  \t\t1,5e3 \n-0\t \xD0\xB0\t2"), CellSplit::Tabs);
    const CellRows expected{{"  ", "", "1,5e3 "}, {"-0", QString::fromUtf8(" \xD0\xB0"), "2"}};
    QCOMPARE(std::get<CellRows>(result), expected);
    // A byte order mark, as spreadsheets write one, is not part of the first cell.
    QCOMPARE(std::get<CellRows>(ParseSystemText(QByteArray("\xEF\xBB\xBF" "4\t2\n"), CellSplit::Tabs)),
             (CellRows{{"4", "2"}}));
}

void TestSystemText::savedBytesReadBack_data()
{
    QTest::addColumn<CellRows>("rows");
    QTest::addColumn<bool>("markAdded");
    const QString mark(QChar(0xFEFF));
    QTest::newRow("plain") << CellRows{{"1", "2", "5"}, {"3", "4", "6"}} << false;
    // On reading, a mark at the very start is dropped as the file's own. Saving therefore puts a
    // second one before it, so that the cell keeps the one it had.
    QTest::newRow("a mark starting A's first cell") << CellRows{{mark + "1", "2"}} << true;
    QTest::newRow("a first cell that is only a mark") << CellRows{{mark, "2"}} << true;
    QTest::newRow("a mark elsewhere") << CellRows{{"1", mark + "2", "5"}, {"3" + mark, "4", "6"}} << false;
}

// What is saved opens as it was, and a system file without the mark in its
// first cell stays plain UTF-8 with no mark of its own.
void TestSystemText::savedBytesReadBack()
{
    QFETCH(CellRows, rows);
    QFETCH(bool, markAdded);
    const QByteArray bytes = SystemFileBytes(rows);
    QCOMPARE(std::get<CellRows>(ParseSystemText(bytes, CellSplit::Tabs)), rows);
    // U+FEFF is EF BB BF in UTF-8; twice in a row means the added mark followed by the cell's own.
    QCOMPARE(bytes.startsWith("\xEF\xBB\xBF\xEF\xBB\xBF"), markAdded);
    if (!markAdded)
        QCOMPARE(bytes, JoinCells(rows, true).toUtf8());
}

// A pipe never ends on its own: the reader stops one byte past the limit.
void TestSystemText::readLimitsWhatItReads()
{
    // Three times the limit, so a reader that took in everything would leave the position checked
    // below far beyond the limit plus one.
    QByteArray big(MaxSystemTextBytes * 3, 'x');
    QBuffer buffer(&big);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QCOMPARE(Describe(ReadSystemText(buffer, CellSplit::Tabs)), QString("problem 2 line 0 expected 1048576 found 1048577"));
    QCOMPARE(buffer.pos(), MaxSystemTextBytes + 1);
}

void TestSystemText::unreadableFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto missing = ReadSystemFile(dir.filePath("missing.tsv"), CellSplit::Auto);
    QVERIFY(std::holds_alternative<SystemTextProblem>(missing));
    QCOMPARE(std::get<SystemTextProblem>(missing).kind, SystemTextProblem::Unreadable);
    // The system's error number has to reach the caller together with a readable reason, not just
    // the kind.
    QCOMPARE(std::get<SystemTextProblem>(missing).error, ENOENT);
    QVERIFY(!std::get<SystemTextProblem>(missing).reason.isEmpty());

    // A folder is no file: refused before it is read.
    const auto folder = ReadSystemFile(dir.path(), CellSplit::Auto);
    QVERIFY(std::holds_alternative<SystemTextProblem>(folder));
    QCOMPARE(std::get<SystemTextProblem>(folder).kind, SystemTextProblem::NotRegularFile);
    QCOMPARE(std::get<SystemTextProblem>(folder).fileKind, FileKind::Directory);
}

QTEST_APPLESS_MAIN(TestSystemText)
#include "test_systemtext.moc"
