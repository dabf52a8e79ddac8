// The working of a solve as text: what «Ход решения» shows and copies and
// mereldant-solve --steps prints, written out by hand for small systems.
#include "NumberText.h"
#include "SolveRecord.h"
#include "StepsText.h"
#include "WorkedExampleSteps.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

// Numbers of one system, indexed from 1; SystemOf fills only the first n rows and columns.
struct System {
    TMatrix A;
    TVector B;
    int n = 0;
};

// Rows of A with b_i last, each text read by the coefficient rule.
System SystemOf(const QList<QStringList> &rows)
{
    System s;
    // The row count is the order, so each row must hold n + 1 texts; a shorter one would be read
    // past its end.
    s.n = int(rows.size());
    for (int i = 1; i <= s.n; ++i) {
        for (int j = 1; j <= s.n; ++j)
            s.A[i][j] = CoefficientFromText(rows[i - 1][j - 1].toStdU16String(), u'.');
        s.B[i] = CoefficientFromText(rows[i - 1][s.n].toStdU16String(), u'.');
    }
    return s;
}

// Runs the whole chain: the solve is recorded, the record becomes a document, the document becomes
// text. A system that cannot be solved gives text too, ending in its failure, so callers need no
// exception handling.
QString PlainText(const QList<QStringList> &rows, StepsOptions options = {})
{
    const System s = SystemOf(rows);
    return QString::fromStdU16String(StepsPlainText(MakeStepsDocument(RecordSolve(s.A, s.B, s.n), options)));
}

// What a reader of the HTML sees, without the tags, the entities decoded.
QString HtmlWords(const QString &html)
{
    // Tags go first, along with the titles inside them. Were the entities decoded before, a "<"
    // from "&lt;" could be taken for the start of a tag.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = html;
    text.remove(tag);
    // "&amp;" is decoded last: "&amp;lt;" has to become "&lt;", and decoding the ampersand earlier
    // would turn it into "<".
    text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
    return text;
}

// Padding and the rule before B exist in plain text only, where they line up columns that HTML
// puts into cells. Dropping both from either side leaves words, values and marks to compare.
QString WithoutBlanksAndRules(QString text)
{
    static const QRegularExpression blanks(QStringLiteral("[\\s|]"));
    return text.remove(blanks);
}

// m = 1 / 2 = 0.5 leaves 2.5 and 3.5 in row 2, so x[2] = 3.5 / 2.5 = 1.4 and x[1] = (3 − 1.4) / 2
// = 0.8.
const QList<QStringList> WorkedExample = {{"2", "1", "3"}, {"1", "3", "5"}};

} // namespace

class TestSteps : public QObject {
    Q_OBJECT

private slots:
    void workedExampleInFull();
    void systemsStepByStep_data();
    void systemsStepByStep();
    void htmlSaysTheSame_data();
    void htmlSaysTheSame();
    void everyValueToTwentyOneDigits();
};

// The text a user copies for the system of the window's own example.
void TestSteps::workedExampleInFull()
{
    // The entire text is compared, so a change of a single blank or line break fails here, while
    // the other systems are checked by chosen lines.
    QCOMPARE(PlainText(WorkedExample), WorkedExampleSteps);
}

// Each system's record holds these whole lines in this order, and none of
// the absent ones.
void TestSteps::systemsStepByStep_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("absent");

    const QString solution = QStringLiteral("Решение X");
    const QString singular = QStringLiteral(" Система вырождена или несовместна.");

    // 1 and -1 are equal in magnitude, so row 1 stays. Subtracting −1 times row 1 gives 1 + 1 = 2
    // and 0 + 2 = 2. Brackets mark the pivot and a star each value the step changed, so row 1 has
    // no star.
    QTest::newRow("a tie keeps the upper row") << QList<QStringList>{{"1", "1", "2"}, {"-1", "1", "0"}}
        << QStringList{"Ведущий элемент в столбце 1: a[1][1] = [1], строка 1. Столько же по модулю в строке 2: "
                       "из равных берётся верхняя.",
                       "Без перестановки.",
                       "  m[2][1] = a[2][1] / a[1][1] = -1 / 1 = -1",
                       "      1   2   |  B",
                       "  1  [1]  1   |  2",
                       "  2   0*  2*  |  2*",
                       "  x[2] = b[2] / a[2][2] = 2 / 2 = 1",
                       "  x[1] = (b[1] − a[1][2]·x[2]) / a[1][1] = (2 − 1) / 1 = 1",
                       solution, "  x[1] = 1", "  x[2] = 1"}
        << QStringList{"Перестановка строк 1 ↔ 2."};

    // Rows 2 and 3 tie at magnitude 3 and the upper one moves up. A negative divisor is shown in
    // brackets. Order 3 takes two elimination steps, hence no third.
    QTest::newRow("a tie below the first row, exchanged up")
        << QList<QStringList>{{"1", "2", "0", "1"}, {"-3", "1", "1", "1"}, {"3", "0", "1", "1"}}
        << QStringList{"Ведущий элемент в столбце 1: a[2][1] = [-3], строка 2. Столько же по модулю в строке 3: "
                       "из равных берётся верхняя.",
                       "Перестановка строк 1 ↔ 2.",
                       "  m[2][1] = a[2][1] / a[1][1] = 1 / (-3) = -0.333333",
                       "  m[3][1] = a[3][1] / a[1][1] = 3 / (-3) = -1",
                       "Шаг 2", solution}
        << QStringList{"Шаг 3"};

    // Row 2 takes row 1 and its multiplier is zero: exchanged, but not changed.
    QTest::newRow("an exchanged row left as it was")
        << QList<QStringList>{{"0", "1", "2"}, {"1", "0", "3"}}
        << QStringList{"Ведущий элемент в столбце 1: a[2][1] = [1], строка 2.",
                       "Перестановка строк 1 ↔ 2.",
                       "  m[2][1] = a[2][1] / a[1][1] = 0 / 1 = 0",
                       "        1   2   |  B",
                       "  1 ↔  [1]  0   |  3",
                       "  2 ↔   0   1   |  2",
                       "  x[1] = (b[1] − a[1][2]·x[2]) / a[1][1] = (3 − 0) / 1 = 3"}
        << QStringList{"*  ", "*\n"};

    // Column 2 is zero from row 2 down once column 1 is eliminated: the
    // solve stops at step 2, before any multiplier of it.
    QTest::newRow("a zero pivot at a middle step")
        << QList<QStringList>{{"2", "2", "1", "1"}, {"1", "1", "3", "2"}, {"4", "4", "2", "3"}}
        << QStringList{"Шаг 1",
                       "Ведущий элемент в столбце 1: a[3][1] = [4], строка 3.",
                       "Перестановка строк 1 ↔ 3.",
                       "  m[2][1] = a[2][1] / a[1][1] = 1 / 4 = 0.25",
                       "  m[3][1] = a[3][1] / a[1][1] = 2 / 4 = 0.5",
                       "Матрица после шага 1:",
                       "        1   2     3   |     B",
                       "  1 ↔  [4]  4     2   |     3",
                       "  2     0*  0*  2.5*  |  1.25*",
                       "  3 ↔   0*  0*    0*  |  -0.5*",
                       "Шаг 2",
                       "Ведущий элемент в столбце 2: a[2][2] = [0], строка 2. Столько же по модулю в строке 3: "
                       "из равных берётся верхняя.",
                       "Без перестановки.",
                       "Матрица в момент сбоя:",
                       "     1    2     3   |     B",
                       "  1  4    4     2   |     3",
                       "  2      [0]  2.5   |  1.25",
                       "  3       0     0   |  -0.5",
                       "Сбой на шаге 2, строка 3: ведущий элемент a[2][2] = 0 (в столбце 2 от строки 2 вниз одни "
                       "нули), и множитель m[3][2] = a[3][2] / a[2][2] = 0 / 0 — недопустимая операция."
                           + singular}
        << QStringList{"Матрица после шага 2:", "Обратный ход", solution};

    // 1E4932 fits an 80-bit number, but −1E4932 − 1·1E4932 = −2E4932 does not. The table shows the
    // state at that moment: b[2] is already 1 − 1 = 0 and starred, while a[2][2] keeps its old
    // value.
    QTest::newRow("an overflow in the elimination")
        << QList<QStringList>{{"1", "1E4932", "1"}, {"1", "-1E4932", "1"}}
        << QStringList{"  m[2][1] = a[2][1] / a[1][1] = 1 / 1 = 1",
                       "Матрица в момент сбоя:",
                       "      1         2   |  B",
                       "  1  [1]   1E4932   |  1",
                       "  2   0*  -1E4932   |  0*",
                       "Сбой на шаге 1, строка 2, столбец 2: a[2][2] − m[2][1]·a[1][2] — переполнение, результат вне "
                       "диапазона 80-битных чисел. Слишком большие числа: переполнение."}
        << QStringList{"Обратный ход", solution};

    // After the exchange row 2 is left with 2 − 0.5·4 = 0 and 3 − 0.5·7 = −0.5, and −0.5 / 0 is a
    // division by zero. The two blanks in the absent "  x[2]" matter: the failure line names x[2]
    // after a single blank.
    QTest::newRow("a division by zero in the back substitution")
        << QList<QStringList>{{"1", "2", "3"}, {"2", "4", "7"}}
        << QStringList{"Ведущий элемент в столбце 1: a[2][1] = [2], строка 2.", "Перестановка строк 1 ↔ 2.",
                       "  m[2][1] = a[2][1] / a[1][1] = 1 / 2 = 0.5", "Обратный ход",
                       "Сбой в обратном ходе, строка 2: a[2][2] = 0, и x[2] = b[2] / a[2][2] — деление на нуль."
                           + singular}
        << QStringList{solution, "  x[2]"};
    // Here b[2] becomes 3 − 0.5·6 = 0, so the same zero divisor gives 0 / 0, which is reported as
    // an invalid operation and not as a division by zero.
    QTest::newRow("0 / 0 in the back substitution")
        << QList<QStringList>{{"1", "2", "3"}, {"2", "4", "6"}}
        << QStringList{"Обратный ход", "Сбой в обратном ходе, строка 2: a[2][2] = 0, и x[2] = b[2] / a[2][2] = 0 / 0 "
                                       "— недопустимая операция." + singular}
        << QStringList{solution};

    // One equation leaves nothing to eliminate; the text says so and goes straight to the back
    // substitution.
    QTest::newRow("order 1") << QList<QStringList>{{"4", "1"}}
                             << QStringList{"Прямой ход не нужен: в системе одно уравнение.", "Обратный ход",
                                            "  x[1] = b[1] / a[1][1] = 1 / 4 = 0.25", solution, "  x[1] = 0.25"}
                             << QStringList{"Шаг 1"};
    // Four unknowns show each form of the sum: none for x[4], one bare product for x[3], two in
    // brackets for x[2], and for x[1] the first and last of three with dots between.
    QTest::newRow("long sums in the back substitution")
        << QList<QStringList>{{"2", "0", "0", "0", "2"}, {"0", "2", "0", "0", "4"}, {"0", "0", "2", "0", "6"},
                              {"0", "0", "0", "2", "8"}}
        << QStringList{"  x[4] = b[4] / a[4][4] = 8 / 2 = 4",
                       "  x[3] = (b[3] − a[3][4]·x[4]) / a[3][3] = (6 − 0) / 2 = 3",
                       "  x[2] = (b[2] − (a[2][3]·x[3] + a[2][4]·x[4])) / a[2][2] = (4 − 0) / 2 = 2",
                       "  x[1] = (b[1] − (a[1][2]·x[2] + … + a[1][4]·x[4])) / a[1][1] = (2 − 0) / 2 = 1"}
        << QStringList{"*  ", "*\n"}; // nothing changes
}

void TestSteps::systemsStepByStep()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, absent);

    const QString text = PlainText(rows);
    const QStringList shown = text.split(u'\n');
    qsizetype from = 0;
    // Expected lines must equal whole lines of the text. Each search starts after the last match,
    // so the order counts, and "  x[1] = 1" under the solution cannot be met by an earlier line.
    for (const QString &line : lines) {
        const qsizetype at = shown.indexOf(line, from);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("missing after line %1: «%2»\n%3").arg(from).arg(line, text)));
        from = at + 1;
    }
    // Absent texts are looked for anywhere, even within a line. The unsplit text is searched
    // because some of them, such as "*\n", contain the line break.
    for (const QString &line : absent)
        QVERIFY2(!text.contains(line), qPrintable(QStringLiteral("«%1» in\n%2").arg(line, text)));
}

void TestSteps::htmlSaysTheSame_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<bool>("full");
    QTest::addColumn<int>("tables");

    // Two tables: the system as given and the matrix after step 1. The flag chooses between short
    // values and 21 digits.
    QTest::newRow("worked example") << WorkedExample << false << 2;
    QTest::newRow("worked example, 21 digits") << WorkedExample << true << 2;
    // Order 3 gives the starting table and one after each of the two steps.
    QTest::newRow("exchanges") << QList<QStringList>{{"1", "2", "3", "1"}, {"2", "4", "1", "2"}, {"1", "1", "1", "3"}}
                               << false << 3;
    // Column 1 is all zeros, so step 1 fails: the second table is the matrix at the failure.
    QTest::newRow("a zero pivot") << QList<QStringList>{{"0", "1", "2", "1"}, {"0", "3", "4", "2"}, {"0", "5", "6", "3"}}
                                  << true << 2;
}

// Every word, value and mark of the plain text is in the HTML, in the same
// order; the tables are HTML tables; every value carries its 21 digits.
void TestSteps::htmlSaysTheSame()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(bool, full);
    QFETCH(int, tables);

    const System s = SystemOf(rows);
    const SolveRecord record = RecordSolve(s.A, s.B, s.n);
    const StepsDocument document = MakeStepsDocument(record, {u'.', full});
    // Filled by StepsPlainText along with the text; a run gives the line, start and length at
    // which a span of the document was placed.
    std::vector<StepsTextRun> runs;
    const QString plain = QString::fromStdU16String(StepsPlainText(document, &runs));
    const QString html = QString::fromStdU16String(StepsHtml(document));
    // Each value and mark is where the runs say, as a tooltip finds it.
    const QStringList lines = plain.split(u'\n');
    qsizetype values = 0;
    for (const StepsTextRun &run : runs) {
        // Lines count from 0, and start is a position within the line, not within the whole text.
        QCOMPARE(lines[run.line].mid(run.start, run.length), QString::fromStdU16String(MarkedText(*run.span)));
        // Marks have runs as well, so only spans flagged as values add to the count.
        values += run.span->isValue;
    }
    // Each value has one title in the HTML, so equal counts show that none lost its 21 digits or
    // got them twice.
    QCOMPARE(values, html.count(" title=\""));
    QCOMPARE(WithoutBlanksAndRules(HtmlWords(html)), WithoutBlanksAndRules(plain));
    QCOMPARE(html.count("<table"), tables);
    // Each table has a heading row and n rows: for order 3 and three tables that makes 12.
    QCOMPARE(html.count("<tr>"), tables * (s.n + 1));

    // Each x[i] at the end bears its own value's 21 digits.
    if (record.Solved()) {
        for (int i = 1; i <= s.n; ++i) {
            // The title is expected with all digits even if the visible text is short, so this
            // check is the same for both settings of the flag. An unsolved system has no final X
            // to look for.
            const QString full21 = QString::fromStdU16String(FullText(record.X[i], u'.'));
            QVERIFY2(html.contains(QStringLiteral("x[%1] = <span title=\"%2\">").arg(i).arg(full21)), qPrintable(html));
        }
    }
    const QString page = QString::fromStdU16String(StepsHtmlPage(document, u"Ход решения"));
    QVERIFY(page.startsWith("<!DOCTYPE html>"));
    QVERIFY(page.contains("<meta charset=\"utf-8\">"));
    // The page must contain the fragment unchanged, so what was checked above holds for the page
    // too.
    QVERIFY(page.contains(html));
}

// The switch: every value shows its 21 digits, with the separator given.
void TestSteps::everyValueToTwentyOneDigits()
{
    const System s = SystemOf(WorkedExample);
    // The record is a temporary and gone after this line; the checks below work from the document
    // alone.
    const StepsDocument document = MakeStepsDocument(RecordSolve(s.A, s.B, s.n), {u',', true});
    const QString text = QString::fromStdU16String(StepsPlainText(document));
    // The lines end in a line break, so nothing may follow the last value. Stars and brackets stay
    // outside the digits.
    for (const char *line : {"  m[2][1] = a[2][1] / a[1][1] = 1,00000000000000000000E0 / 2,00000000000000000000E0 = "
                             "5,00000000000000000000E-1\n",
                             "  1  [2,00000000000000000000E0]  1,00000000000000000000E0   |  3,00000000000000000000E0\n",
                             "  2   0,00000000000000000000E0*  2,50000000000000000000E0*  |  3,50000000000000000000E0*\n"})
        QVERIFY2(text.contains(QString::fromUtf8(line)), qPrintable(text));

    // One digit before the comma and 20 after it make 21. The exponent has a minus when negative
    // but no plus: 0.5 is 5,00000000000000000000E-1.
    static const QRegularExpression full21(QStringLiteral("^-?[0-9],[0-9]{20}E-?[0-9]+$"));
    int values = 0;
    for (const StepsBlock &block : document.blocks) {
        // Shared by paragraphs and tables. Spans that are plain words are passed over, and a
        // failed check leaves just this lambda.
        const auto check = [&](const StepsSpan &span) {
            if (!span.isValue)
                return;
            // Counting guards against a document without values, for which the checks below would
            // pass unseen. The total is 25, with 1 / 2 = 0.5 giving three, 3.5 / 2.5 = 1.4 three
            // and (3 − 1.4) / 2 = 0.8 four.
            ++values;
            QCOMPARE(span.text, FullTextOf(span, document));
            QVERIFY2(full21.match(QString::fromStdU16String(span.text)).hasMatch(),
                     qPrintable(QString::fromStdU16String(span.text)));
        };
        // A block is either a paragraph or a table; std::get throws if it is something else, so a
        // new kind of block would fail here and not be skipped.
        if (const auto *p = std::get_if<StepsParagraph>(&block))
            std::for_each(p->spans.begin(), p->spans.end(), check);
        else
            for (const auto &row : std::get<StepsTable>(block).rows)
                std::for_each(row.begin(), row.end(), check);
    }
    // [A | B], the pivot, a[2][1] / a[1][1] = m, the matrix after step 1,
    // b / a = x[2], (b − s) / a = x[1], and X.
    QCOMPARE(values, 6 + 1 + 3 + 6 + 3 + 4 + 2);
}

// Runs without creating an application object, since the tests only build and compare text.
QTEST_APPLESS_MAIN(TestSteps)
#include "test_steps.moc"
