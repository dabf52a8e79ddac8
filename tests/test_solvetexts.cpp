/*
 * Checks a solver of linear systems given as texts that returns the texts of X, throws on failure
 * and reports its progress through an optional step record. Each System holds the texts, hands
 * them out through callbacks and owns the storage the solver writes to. The tests compare the
 * outcome with the step record, look for cells that still hold the marker value, and check the
 * class of what is thrown.
 */
#include "Exceptions.h"
#include "SolveTexts.h"

#include <QStringList>
#include <QTest>

Q_DECLARE_METATYPE(SolveStep::Stage)

namespace {

constexpr long double Untouched = 42.0L;

// "a|b|c/d|e|f": row i of A, then b_i; short enough to read in a table.
struct System {
    QList<QStringList> rows;
    TMatrix a;
    TVector b, x;

    explicit System(const QString &layout)
    {
        // Each row needs one more text than there are rows, the last being b_i; nothing here
        // checks that.
        for (const QString &row : layout.split(u'/'))
            rows << row.split(u'|');
        for (int i = 1; i <= MaxOrder; ++i) {
            b[i] = x[i] = Untouched;
            for (int j = 1; j <= MaxOrder; ++j)
                a[i][j] = Untouched;
        }
    }

    // The callbacks hold a pointer to this System, so it must outlive the texts it returns.
    SystemTexts texts() const
    {
        const int n = int(rows.size());
        // The solver counts from 1 and the lists from 0, hence i - 1 and j - 1. b_i follows the n
        // coefficients, so its index is n itself.
        return {n, [this](int i, int j) { return rows[i - 1][j - 1].toStdU16String(); },
                [this, n](int i) { return rows[i - 1][n].toStdU16String(); }};
    }

    // Solves; returns the texts, or the failure's message.
    QString solve(SolveStep *step)
    {
        // Only failures derived from Exception become text; anything else leaves this method and
        // fails the test.
        try {
            return QString::fromStdU16String(SolveTexts(texts(), u'.', {a, b, x}, step).front());
        } catch (const Exception &e) {
            return QString::fromStdU16String(e.Message());
        }
    }
};

} // namespace

class TestSolveTexts : public QObject {
    Q_OBJECT

private slots:
    void stepTellsWhereItStopped_data();
    void stepTellsWhereItStopped();
    void keepsWhatWasReadBeforeARejectedText();
    void failuresKeepTheirKind();
};

void TestSolveTexts::stepTellsWhereItStopped_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<SolveStep::Stage>("stage");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("outcome");

    QTest::newRow("solved") << "2|1|3/1|3|5" << SolveStep::Done << 0 << 0 << "0.8000";
    QTest::newRow("A, row 1 before row 2") << "2|x|3/y|3|5" << SolveStep::ReadingA << 1 << 2
                                           << "'x' is not a valid floating point value";
    QTest::newRow("A, last element") << "2|1|3/1|z|5" << SolveStep::ReadingA << 2 << 2
                                     << "'z' is not a valid floating point value";
    // The text of b_2 is empty. A stop in B has no column, so 0 is expected there.
    QTest::newRow("B after all of A") << "2|1|3/1|3|" << SolveStep::ReadingB << 2 << 0
                                      << "'' is not a valid floating point value";
    QTest::newRow("the solve") << "1|2|3/2|4|6" << SolveStep::Solving << 0 << 0 << "Invalid floating point operation";
}

void TestSolveTexts::stepTellsWhereItStopped()
{
    QFETCH(QString, layout);
    QFETCH(SolveStep::Stage, stage);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, outcome);

    System system(layout);
    // Starts with values that no row of the table expects together, so a step record left
    // unwritten shows up, even for the solved case, which must end with 0, 0.
    SolveStep step{SolveStep::Solving, 9, 9};
    QCOMPARE(system.solve(&step), outcome);
    QCOMPARE(step.stage, stage);
    QCOMPARE(step.row, row);
    QCOMPARE(step.column, column);
    // Without a step record it behaves the same.
    System again(layout);
    QCOMPARE(again.solve(nullptr), outcome);
}

void TestSolveTexts::keepsWhatWasReadBeforeARejectedText()
{
    System system("2|-1|3/bad|3|5");
    // The record is passed by pointer because a throw leaves no return value to carry the
    // position.
    SolveStep step;
    system.solve(&step);
    QCOMPARE(system.a[1][1], 2.0L);
    QCOMPARE(system.a[1][2], -1.0L);
    QCOMPARE(system.a[2][1], Untouched);
    QCOMPARE(system.a[2][2], Untouched);
    QCOMPARE(system.b[1], Untouched);
    QCOMPARE(system.x[1], Untouched);
}

void TestSolveTexts::failuresKeepTheirKind()
{
    System rejected("a|1");
    // Called directly, as System::solve would turn the exception into its message and lose the
    // class. The step record is left out.
    QVERIFY_THROWS_EXCEPTION(EConvertError, SolveTexts(rejected.texts(), u'.', {rejected.a, rejected.b, rejected.x}));
    System zero("0|1");
    QVERIFY_THROWS_EXCEPTION(EZeroDivide, SolveTexts(zero.texts(), u'.', {zero.a, zero.b, zero.x}));
    // 1e4000 / 1e-4000 is 1e8000, past the largest 80-bit long double of about 1.19e4932.
    System huge("1e-4000|1e4000");
    QVERIFY_THROWS_EXCEPTION(EOverflow, SolveTexts(huge.texts(), u'.', {huge.a, huge.b, huge.x}));
    System singular("1|2|3/2|4|6");
    QVERIFY_THROWS_EXCEPTION(EInvalidOp, SolveTexts(singular.texts(), u'.', {singular.a, singular.b, singular.x}));
}

QTEST_APPLESS_MAIN(TestSolveTexts)
#include "test_solvetexts.moc"
