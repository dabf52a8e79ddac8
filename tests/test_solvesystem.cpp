/*
 * Checks a solver that takes a linear system as texts and returns its outcome, failure included,
 * in one result instead of throwing. A layout string becomes rows of texts plus storage filled
 * with a marker value; the solver reads the texts into that storage. The tests then compare the
 * first text of X or the message, the stage and position reached, and which cells still hold the
 * marker. Slots ending in _data build the tables that the slot of the same name fetches row by
 * row.
 */
#include "Exceptions.h"
#include "SolveSystem.h"
#include "SystemText.h"

#include <QStringList>
#include <QTest>

// Test tables carry their values as meta types, so an enum used as a column is declared as one,
// and at global scope.
Q_DECLARE_METATYPE(SolveStop::Stage)
Q_DECLARE_METATYPE(SolveFailure::Kind)

namespace {

// 42 is held exactly, so plain equality recognises it, and no text in these tables reads as 42.
constexpr long double Untouched = 42.0L;

// "a|b|c/d|e|f": row i of A, then b_i; short enough to read in a table.
struct System {
    CellRows rows;
    TMatrix a;
    TVector b, x;

    explicit System(const QString &layout)
    {
        // split keeps empty parts: "1|3|" gives three texts, the last one empty, which is how a
        // row without b is written.
        for (const QString &row : layout.split(u'/'))
            rows << row.split(u'|');
        // Indices run from 1, and the whole storage up to MaxOrder is filled, not just the part
        // the layout covers.
        for (int i = 1; i <= MaxOrder; ++i) {
            b[i] = x[i] = Untouched;
            for (int j = 1; j <= MaxOrder; ++j)
                a[i][j] = Untouched;
        }
    }

    SolveResult solve(const SystemTexts &texts) { return SolveSystem(texts, u'.', {a, b, x}); }
    SolveResult solve() { return solve(TextsOfRows(rows)); }
};

// X's first text, or the failure's message.
QString Outcome(const SolveResult &result)
{
    // A result without a failure must hold at least one text, since front() needs an element.
    return QString::fromStdU16String(result.failure ? result.failure->message : result.xTexts.front());
}

// The class of a failure as it was raised.
QString ClassOf(const std::exception_ptr &raised)
{
    // The stored exception can only be told apart by throwing it again; the pointer must not be
    // null. The first handler that matches names it.
    try {
        std::rethrow_exception(raised);
    } catch (const EConvertError &) {
        return "EConvertError";
    } catch (const EZeroDivide &) {
        return "EZeroDivide";
    } catch (const EOverflow &) {
        return "EOverflow";
    } catch (const EInvalidOp &) {
        return "EInvalidOp";
    } catch (...) {
    }
    return "another failure";
}

} // namespace

class TestSolveSystem : public QObject {
    Q_OBJECT

private slots:
    void stepTellsWhereItStopped_data();
    void stepTellsWhereItStopped();
    void keepsWhatWasReadBeforeARejectedText();
    void failuresKeepTheirKind_data();
    void failuresKeepTheirKind();
    void orderOutsideStorageReadsNothing_data();
    void orderOutsideStorageReadsNothing();
};

void TestSolveSystem::stepTellsWhereItStopped_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<SolveStop::Stage>("stage");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("outcome");

    // 2·0.8 + 1.4 = 3 and 0.8 + 3·1.4 = 5, so the first unknown is 0.8. Row and column are 0 when
    // the stop is not at a text.
    QTest::newRow("solved") << "2|1|3/1|3|5" << SolveStop::Done << 0 << 0 << "0.8000";
    QTest::newRow("A, row 1 before row 2") << "2|x|3/y|3|5" << SolveStop::ReadingA << 1 << 2
                                           << "'x' is not a valid floating point value";
    QTest::newRow("A, last element") << "2|1|3/1|z|5" << SolveStop::ReadingA << 2 << 2
                                     << "'z' is not a valid floating point value";
    QTest::newRow("B after all of A") << "2|1|3/1|3|" << SolveStop::ReadingB << 2 << 0
                                      << "'' is not a valid floating point value";
    // With 2|4|6 as pivot row the multiplier is 0.5, leaving 2 − 0.5·4 = 0 and 3 − 0.5·6 = 0, so
    // x[2] would be 0 / 0.
    QTest::newRow("the solve") << "1|2|3/2|4|6" << SolveStop::Solving << 0 << 0 << "Invalid floating point operation";
}

void TestSolveSystem::stepTellsWhereItStopped()
{
    QFETCH(QString, layout);
    QFETCH(SolveStop::Stage, stage);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, outcome);

    System system(layout);
    const SolveResult result = system.solve();
    QCOMPARE(Outcome(result), outcome);
    QCOMPARE(result.stop.stage, stage);
    QCOMPARE(result.stop.row, row);
    QCOMPARE(result.stop.column, column);
    QCOMPARE(result.reachedElimination(), stage == SolveStop::Solving || stage == SolveStop::Done);
    // A second solve of the same texts into fresh storage stops alike.
    System again(layout);
    QCOMPARE(Outcome(again.solve()), outcome);
}

void TestSolveSystem::keepsWhatWasReadBeforeARejectedText()
{
    // Reading goes along row 1 of A and stops at a[2][1]; b[1] keeps its marker although its text
    // "3" is valid, because B is read after A.
    System system("2|-1|3/bad|3|5");
    system.solve();
    QCOMPARE(system.a[1][1], 2.0L);
    QCOMPARE(system.a[1][2], -1.0L);
    QCOMPARE(system.a[2][1], Untouched);
    QCOMPARE(system.a[2][2], Untouched);
    QCOMPARE(system.b[1], Untouched);
    QCOMPARE(system.x[1], Untouched);
}

void TestSolveSystem::failuresKeepTheirKind_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<SolveFailure::Kind>("kind");
    QTest::addColumn<QString>("raised");

    QTest::newRow("rejected text") << "a|1" << SolveFailure::NotANumber << "EConvertError";
    QTest::newRow("division by zero") << "0|1" << SolveFailure::DivisionByZero << "EZeroDivide";
    // Both numbers fit an 80-bit long double, but their quotient 1e8000 does not: the overflow
    // comes from the solve, not from reading.
    QTest::newRow("overflow") << "1e-4000|1e4000" << SolveFailure::Overflow << "EOverflow";
    QTest::newRow("singular") << "1|2|3/2|4|6" << SolveFailure::InvalidOperation << "EInvalidOp";
}

// The kind names the failure, and the failure raised again is the one raised.
void TestSolveSystem::failuresKeepTheirKind()
{
    QFETCH(QString, layout);
    QFETCH(SolveFailure::Kind, kind);
    QFETCH(QString, raised);

    System system(layout);
    const SolveResult result = system.solve();
    QVERIFY(result.failure);
    QCOMPARE(result.failure->kind, kind);
    QCOMPARE(ClassOf(result.failure->raised), raised);
}

void TestSolveSystem::orderOutsideStorageReadsNothing_data()
{
    QTest::addColumn<int>("order");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -1;
    QTest::newRow("one past the storage") << MaxOrder + 1;
}

// Refused before any text is asked for, so nothing of the storage is touched.
void TestSolveSystem::orderOutsideStorageReadsNothing()
{
    QFETCH(int, order);
    System system("1|1");
    int asked = 0;
    // The order given here replaces that of the layout. Both callbacks count the call before
    // giving a valid "1", so only the order can cause the failure.
    const SolveResult result = system.solve({order, [&asked](int, int) { return ++asked, u"1"; },
                                             [&asked](int) { return ++asked, u"1"; }});
    QVERIFY(result.failure);
    QCOMPARE(result.failure->kind, SolveFailure::OrderOutOfRange);
    QCOMPARE(result.stop.stage, SolveStop::CheckingOrder);
    QCOMPARE(asked, 0);
    QCOMPARE(system.a[1][1], Untouched);
    QCOMPARE(system.x[1], Untouched);
}

// The class is defined in a .cpp file, so its generated meta-object code is included below it.
QTEST_APPLESS_MAIN(TestSolveSystem)
#include "test_solvesystem.moc"
