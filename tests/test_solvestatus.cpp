#include "Application.h"
#include "Button.h"
#include "ExactCheck.h"
#include "ExactSystems.h"
#include "FormatSettings.h"
#include "NumberText.h"
#include "SolveStatusText.h"
#include "StatusLine.h"
#include "StringGrid.h"
#include "SystemExchange.h"
#include "SystemText.h"
#include "Unit1.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

using Rows = QList<QStringList>;

const QString Stale = QStringLiteral("Решение устарело");

QString Text(const std::u16string &text) { return QString::fromStdU16String(text); }

// The n × n Hilbert matrix, each 1/(i + j − 1) in texts that read back to
// the nearest extended value; B all ones.
Rows HilbertRows(int n)
{
    Rows rows;
    for (int i = 1; i <= n; ++i) {
        QStringList row;
        for (int j = 1; j <= n; ++j)
            row << Text(FullText(1.0L / (i + j - 1), FormatSettings::DecimalSeparator()));
        rows << row;
    }
    return rows;
}

QStringList Ones(int n) { return QStringList(n, QStringLiteral("1")); }

// A table of texts as the window's rows, with the window's separator.
Rows RowsOf(const SystemTextTable &t, QStringList &b)
{
    const QString separator(QChar(FormatSettings::DecimalSeparator()));
    Rows a;
    b.clear();
    for (int i = 0; i < t.order; ++i) {
        QStringList row;
        for (int j = 0; j < t.order; ++j)
            row << Text(t.a[std::size_t(i) * t.order + j]).replace(".", separator);
        a << row;
        b << Text(t.b[std::size_t(i)]).replace(".", separator);
    }
    return a;
}

// Long enough to wait for a worker that has been told to stop, or for the
// exact solve of a system of order 30 with short numbers.
constexpr int ExactWait = 20000;

// What solving the texts alone gives, and the status its check calls for,
// apart from the window and its module state.
struct DirectSolve {
    QStringList x;
    QString status;
    bool nearSingular = false;
};

DirectSolve SolveDirectly(const Rows &a, const QStringList &b)
{
    CellRows rows = a;
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i] << b[i];
    const char16_t separator = FormatSettings::DecimalSeparator();
    TMatrix A;
    TVector B, X;
    const SolveResult result = SolveSystem(TextsOfRows(rows), separator, {A, B, X});
    DirectSolve direct;
    for (const std::u16string &text : result.xTexts)
        direct.x << Text(text);
    direct.status = Text(CheckStatusText(result.check, separator));
    direct.nearSingular = result.check.nearSingular;
    return direct;
}

// Ways of changing what X was solved from, or of leaving it as it was.
enum class Change {
    TypeInA,
    TypeInB,
    TypeAndTypeBack,
    Paste,
    Clear,
    NewOrder,
    SameOrder,
    HiddenCell,
    UndoEarlierPaste,
    UndoThenRedo,
    UndoNewOrder,
    RedoNewOrder,
};

} // namespace

Q_DECLARE_METATYPE(Change)

// How an exact check still running is dropped.
enum class Drop { SolveAgain, EditA, EditB, NewOrder };

Q_DECLARE_METATYPE(Drop)

class TestSolveStatus : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void checkFollowsEverySolve_data();
    void checkFollowsEverySolve();
    void failureSaysWhereSolveStopped_data();
    void failureSaysWhereSolveStopped();
    void solutionTurnsStale_data();
    void solutionTurnsStale();
    void undoingOrderChangeOfPaste();
    void staleSolutionIsDrawnGreyed();

    void exactErrorFollowsTheCheck_data();
    void exactErrorFollowsTheCheck();
    void exactVerdictWithoutOneSolution_data();
    void exactVerdictWithoutOneSolution();
    void newSolveOrEditCancelsTheExactCheck_data();
    void newSolveOrEditCancelsTheExactCheck();
    void toolTipAddsTheExactFraction();

private:
    void typeSystem(const Rows &a, const QStringList &b);
    void solve();
    void pasteInto(TStringGrid *grid, int col, int row, const QString &text);
    void apply(Change change);
    void verifyStale(bool stale);
    QStringList solution() const;
    QColor darkestInk(int row) const;
    bool exactSettled() const;

    std::unique_ptr<TForm1> form_;
    QStringList &reports_ = Reported().texts;
};

void TestSolveStatus::init()
{
    reports_.clear();
    form_ = std::make_unique<TForm1>(96);
    Form1 = form_.get();
}

void TestSolveStatus::cleanup()
{
    Form1 = nullptr;
    form_.reset();
}

void TestSolveStatus::typeSystem(const Rows &a, const QStringList &b)
{
    SetOrder(*form_, QString::number(b.size()));
    TypeSystem(*form_, a, b);
}

// As the user's click: a failure reaches the reporter.
void TestSolveStatus::solve()
{
    form_->Button2->click();
}

void TestSolveStatus::pasteInto(TStringGrid *grid, int col, int row, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    grid->setCurrentCell(col, row);
    PressInTable(*form_, grid, Qt::Key_V, Qt::ControlModifier);
}

QStringList TestSolveStatus::solution() const
{
    QStringList texts;
    for (int i = 1; i <= MaxOrder; ++i)
        texts << form_->StringGrid3->cell(0, i);
    while (!texts.isEmpty() && texts.last().isEmpty())
        texts.removeLast();
    return texts;
}

// The darkest pixel of X's cell in the given row: the colour its text is drawn in.
QColor TestSolveStatus::darkestInk(int row) const
{
    const TStringGrid *x = form_->StringGrid3;
    const QImage image = x->viewport()->grab().toImage();
    const int top = row * (x->defaultRowHeight() + 1);
    QRgb darkest = qRgb(255, 255, 255);
    for (int py = top; py < top + x->defaultRowHeight(); ++py)
        for (int px = 0; px < x->defaultColWidth(); ++px)
            if (qGray(image.pixel(px, py)) < qGray(darkest))
                darkest = image.pixel(px, py);
    return QColor(darkest);
}

void TestSolveStatus::checkFollowsEverySolve_data()
{
    QTest::addColumn<Rows>("a");
    QTest::addColumn<QStringList>("b");
    QTest::addColumn<QString>("begins");

    const QString figures = QStringLiteral("Обусловленность ≈ ");
    const QString warning = QStringLiteral("Внимание: матрица близка к вырожденной (обусловленность ≈ ");
    // ‖A‖₁ = 4 and ‖A⁻¹‖₁ = 4/5: the condition number is 3.2, scaled or not.
    const QString threeTwo = figures + "3" + QChar(FormatSettings::DecimalSeparator()) + "2E0, невязка ";
    QTest::newRow("well conditioned") << Rows{{"2", "1"}, {"1", "3"}} << QStringList{"3", "5"} << threeTwo;
    QTest::newRow("entries near 1E4900") << Rows{{"2E4900", "1E4900"}, {"1E4900", "3E4900"}}
                                         << QStringList{"3E4900", "5E4900"} << threeTwo;
    QTest::newRow("entries near 1E-4900") << Rows{{"2E-4900", "1E-4900"}, {"1E-4900", "3E-4900"}}
                                          << QStringList{"3E-4900", "5E-4900"} << threeTwo;
    // Row 3 is row 1 plus row 2: no solution, yet no pivot comes out exactly zero.
    QTest::newRow("dependent rows") << Rows{{"0.3", "0.7", "1.1"}, {"0.2", "0.9", "1.6"}, {"0.5", "1.6", "2.7"}}
                                    << Ones(3) << warning;
    QTest::newRow("Hilbert 12") << HilbertRows(12) << Ones(12) << figures;
    QTest::newRow("Hilbert 20") << HilbertRows(20) << Ones(20) << warning;
}

// The solve's own texts in X, then the check on the values solved: its
// figures, or the warning in the error colour.
void TestSolveStatus::checkFollowsEverySolve()
{
    QFETCH(Rows, a);
    QFETCH(QStringList, b);
    QFETCH(QString, begins);
    if (FormatSettings::DecimalSeparator() != u'.')
        for (QStringList &row : a)
            row.replaceInStrings(".", QString(QChar(FormatSettings::DecimalSeparator())));

    const DirectSolve direct = SolveDirectly(a, b);
    typeSystem(a, b);
    solve();

    QVERIFY(reports_.isEmpty());
    QCOMPARE(solution(), direct.x);
    const StatusLine *status = form_->statusLine();
    QCOMPARE(status->text(), direct.status);
    QVERIFY2(status->text().startsWith(begins), qPrintable(status->text()));
    QVERIFY(!status->text().contains(u'—')); // the backward error is a number
    const bool warns = begins.startsWith("Внимание");
    QCOMPARE(status->isWarning(), warns);
    QCOMPARE(status->palette().color(QPalette::WindowText) == StatusLine::WarningColor(), warns);
    // Every word of it on screen, in a smaller face where the line is too narrow.
    const QFont shown = status->shownFont();
    QVERIFY(QFontMetrics(shown).horizontalAdvance(status->text()) <= status->contentsRect().width());
    QVERIFY(shown.pixelSize() >= StatusLine::SmallestPixelSize);
    QCOMPARE(shown.pixelSize() < status->font().pixelSize(), warns);
}

void TestSolveStatus::failureSaysWhereSolveStopped_data()
{
    QTest::addColumn<Rows>("a");
    QTest::addColumn<QStringList>("b");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("status");

    QTest::newRow("empty first cell") << Rows{{"", "1"}, {"1", "1"}} << QStringList{"1", "1"}
                                      << "'' is not a valid floating point value."
                                      << "Неверное число: A, строка 1, столбец 1";
    QTest::newRow("A, row 2, column 3") << Rows{{"1", "0", "0"}, {"0", "1", " x "}, {"y", "0", "1"}} << Ones(3)
                                        << "' x ' is not a valid floating point value."
                                        << "Неверное число: A, строка 2, столбец 3";
    QTest::newRow("B, row 2") << Rows{{"1", "0"}, {"0", "1"}} << QStringList{"1", "x1"}
                              << "'x1' is not a valid floating point value." << "Неверное число: B, строка 2";
    QTest::newRow("0/0") << Rows{{"1", "2"}, {"2", "4"}} << QStringList{"3", "6"}
                         << "Invalid floating point operation." << "Система вырождена или несовместна";
    QTest::newRow("x/0") << Rows{{"1", "2"}, {"2", "4"}} << QStringList{"3", "7"}
                         << "Floating point division by zero." << "Система вырождена или несовместна";
    QTest::newRow("overflow") << Rows{{"1E-4000", "0"}, {"0", "1"}} << QStringList{"1E4000", "1"}
                              << "Floating point overflow." << "Слишком большие числа: переполнение";
}

// The box as ever, and the line says where the solve stopped; with an X on
// screen, that X is stale. Neither the current cells nor X move.
void TestSolveStatus::failureSaysWhereSolveStopped()
{
    QFETCH(Rows, a);
    QFETCH(QStringList, b);
    QFETCH(QString, box);
    QFETCH(QString, status);

    typeSystem(a, b);
    form_->StringGrid1->setCurrentCell(2, 1);
    form_->StringGrid2->setCurrentCell(0, 1);
    solve();
    QCOMPARE(reports_, QStringList(box));
    QCOMPARE(form_->statusLine()->text(), status); // nothing solved yet: nothing stale
    QVERIFY(form_->statusLine()->isWarning());
    QCOMPARE(QPoint(form_->StringGrid1->col(), form_->StringGrid1->row()), QPoint(2, 1));
    QCOMPARE(QPoint(form_->StringGrid2->col(), form_->StringGrid2->row()), QPoint(0, 1));

    Rows unit;
    for (int i = 0; i < b.size(); ++i) {
        unit << QStringList(b.size(), QStringLiteral("0"));
        unit[i][i] = QStringLiteral("1");
    }
    typeSystem(unit, Ones(int(b.size())));
    solve();
    const QStringList solved = solution();
    typeSystem(a, b);
    solve();
    QCOMPARE(reports_, QStringList({box, box}));
    QCOMPARE(solution(), solved);
    QCOMPARE(form_->statusLine()->text(), status + " · " + Stale);
    QVERIFY(form_->statusLine()->isWarning());
}

void TestSolveStatus::solutionTurnsStale_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("stale");
    QTest::addColumn<QString>("status"); // empty: the check's text

    QTest::newRow("typing in A") << Change::TypeInA << true << Stale;
    QTest::newRow("typing in B") << Change::TypeInB << true << Stale;
    QTest::newRow("typing, then typing back") << Change::TypeAndTypeBack << false << QString();
    QTest::newRow("paste") << Change::Paste << true << "Вставлено ячеек: 1 · " + Stale;
    QTest::newRow("clear") << Change::Clear << true << "Очищено ячеек: 1 · " + Stale;
    QTest::newRow("new order") << Change::NewOrder << true << Stale;
    QTest::newRow("same order again") << Change::SameOrder << false << QString();
    QTest::newRow("a cell beyond the order") << Change::HiddenCell << false << QString();
    QTest::newRow("undo of an earlier paste") << Change::UndoEarlierPaste << true << "Отменено: Вставка · " + Stale;
    QTest::newRow("undo, then redo") << Change::UndoThenRedo << false << "Повторено: Вставка";
    QTest::newRow("new order undone") << Change::UndoNewOrder << false << "Отменено: Изменение порядка";
    QTest::newRow("new order undone and redone")
        << Change::RedoNewOrder << true << "Повторено: Изменение порядка · " + Stale;
}

void TestSolveStatus::apply(Change change)
{
    TStringGrid *a = form_->StringGrid1;
    switch (change) {
    case Change::TypeInA:
        a->setCurrentCell(1, 2);
        QTest::keyClick(a, '7');
        QVERIFY(a->isEditorOpen()); // stale with the first keystroke, not when the editor closes
        break;
    case Change::TypeInB:
        form_->StringGrid2->setCurrentCell(0, 2);
        QTest::keyClick(form_->StringGrid2, '9');
        break;
    case Change::TypeAndTypeBack:
        a->setCurrentCell(2, 2); // holds 3
        QTest::keyClick(a, '7');
        QCOMPARE(form_->statusLine()->text(), Stale);
        QTest::keyClick(a->editor(), Qt::Key_Backspace);
        QTest::keyClick(a->editor(), '3');
        QVERIFY(a->isEditorOpen());
        break;
    case Change::Paste:
        pasteInto(a, 1, 1, "4");
        break;
    case Change::Clear:
        a->setCurrentCell(2, 1);
        PressInTable(*form_, a, Qt::Key_Delete);
        break;
    case Change::NewOrder:
        SetOrder(*form_, "3");
        break;
    case Change::SameOrder:
        SetOrder(*form_, "2");
        break;
    case Change::HiddenCell:
        a->setCell(3, 3, "5");
        form_->StringGrid2->setCell(0, 3, "5");
        break;
    case Change::UndoEarlierPaste:
        form_->exchange()->undo();
        break;
    case Change::UndoThenRedo:
        form_->exchange()->undo();
        verifyStale(true);
        form_->exchange()->redo();
        break;
    case Change::UndoNewOrder:
    case Change::RedoNewOrder:
        SetOrder(*form_, "3");
        verifyStale(true);
        form_->exchange()->undo();
        QCOMPARE(Order, 2);
        if (change == Change::RedoNewOrder) {
            verifyStale(false);
            form_->exchange()->redo();
            QCOMPARE(Order, 3);
        }
        break;
    }
}

void TestSolveStatus::verifyStale(bool stale)
{
    const QPalette &colours = form_->StringGrid3->palette();
    const QColor expected = stale ? colours.color(QPalette::Disabled, QPalette::Text)
                                  : form_->palette().color(QPalette::Active, QPalette::Text);
    QCOMPARE(colours.color(QPalette::Active, QPalette::Text), expected);
    QCOMPARE(colours.color(QPalette::Inactive, QPalette::Text), expected);
}

// X answers the texts it was solved from, and only those: any other text in
// A or B at the order, or another order, leaves it stale until the next solve.
void TestSolveStatus::solutionTurnsStale()
{
    QFETCH(Change, change);
    QFETCH(bool, stale);
    QFETCH(QString, status);

    typeSystem({{"9", "1"}, {"1", "3"}}, {"3", "5"});
    pasteInto(form_->StringGrid1, 1, 1, "2"); // something to undo
    solve();
    const QString check = form_->statusLine()->text();
    const QStringList solved = solution();
    verifyStale(false);

    apply(change);
    verifyStale(stale);
    QCOMPARE(form_->statusLine()->text(), status.isEmpty() ? check : status);
    QCOMPARE(solution(), solved);

    form_->StringGrid1->finishEditing();
    form_->StringGrid2->finishEditing();
    SetOrder(*form_, "2");
    typeSystem({{"2", "1"}, {"1", "3"}}, {"3", "5"});
    solve();
    QVERIFY(reports_.isEmpty());
    verifyStale(false);
    QCOMPARE(form_->statusLine()->text(), check);
}

// Undoing a paste that set the order puts the texts and the order back, and
// only then does X answer the tables again.
void TestSolveStatus::undoingOrderChangeOfPaste()
{
    typeSystem({{"2", "1"}, {"1", "3"}}, {"3", "5"});
    solve();
    pasteInto(form_->StringGrid1, 1, 1, "1\t0\t0\t1\n0\t1\t0\t2\n0\t0\t1\t3");
    QCOMPARE(Order, 3);
    verifyStale(true);
    QCOMPARE(form_->statusLine()->text(), "Вставлено ячеек: 12, порядок 3 · " + Stale);

    form_->exchange()->undo();
    QCOMPARE(Order, 2);
    verifyStale(false);
    QCOMPARE(form_->statusLine()->text(), "Отменено: Вставка");
    form_->exchange()->redo();
    verifyStale(true);
    solve();
    verifyStale(false);
    QCOMPARE(solution(), QStringList({"1.0000", "2.0000", "3.0000"}));
    form_->exchange()->undo();
    verifyStale(true);
    QCOMPARE(Order, 2);
    QCOMPARE(form_->statusLine()->text(), "Отменено: Вставка · " + Stale);
}

// What the user sees: X's digits in the disabled text colour while stale.
void TestSolveStatus::staleSolutionIsDrawnGreyed()
{
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    const QColor ink = form_->StringGrid3->palette().color(QPalette::Active, QPalette::Text);
    const QColor grey = form_->StringGrid3->palette().color(QPalette::Disabled, QPalette::Text);
    QVERIFY(ink != grey);

    typeSystem({{"2", "1"}, {"1", "3"}}, {"3", "5"});
    solve();
    QCOMPARE(darkestInk(2), ink);
    form_->StringGrid2->setCell(0, 1, "4");
    QCOMPARE(darkestInk(2), grey);
    QCOMPARE(form_->StringGrid3->cell(0, 2), "1.4000");
    form_->StringGrid2->setCell(0, 1, "3");
    QCOMPARE(darkestInk(2), ink);

    // A failed solve leaves X on screen, greyed, even when its texts come back.
    form_->StringGrid2->setCell(0, 1, "x");
    solve();
    QCOMPARE(darkestInk(2), grey);
    form_->StringGrid2->setCell(0, 1, "3");
    QCOMPARE(darkestInk(2), grey);
    solve();
    QCOMPARE(darkestInk(2), ink);
}

int main(int argc, char *argv[])
{
    return RunWindowSuite<TestSolveStatus>(argc, argv);
}

#include "test_solvestatus.moc"

// Every worker joined: nothing can reach the line any more.
bool TestSolveStatus::exactSettled() const
{
    return QTest::qWaitFor([this] { return form_->exactCheck()->workers() == 0; }, ExactWait);
}

void TestSolveStatus::exactErrorFollowsTheCheck_data()
{
    QTest::addColumn<Rows>("a");
    QTest::addColumn<QStringList>("b");
    QTest::addColumn<QList<int>>("x"); // the exact solution, integral

    QTest::newRow("exact values") << Rows{{"2", "0"}, {"0", "4"}} << QStringList{"4", "8"} << QList<int>{2, 2};
    for (int order : {10, 30}) {
        std::vector<long double> x;
        QStringList b;
        const Rows a = RowsOf(IntegralSolutionSystem(order, x), b);
        QTest::addRow("integers, order %d", order) << a << b << QList<int>(x.begin(), x.end());
    }
    for (int order : {8, 30}) { // the second warns
        QStringList b;
        const Rows a = RowsOf(HilbertLike(order), b);
        QTest::addRow("Hilbert-like, order %d", order) << a << b << QList<int>(order, 1);
    }
}

// The check's own words at once; then, from the worker, the true error of
// X's values against the exact solution, two digits as the figures are
// written, after a comma, or after a semicolon following a warning.
void TestSolveStatus::exactErrorFollowsTheCheck()
{
    QFETCH(Rows, a);
    QFETCH(QStringList, b);
    QFETCH(QList<int>, x);

    const DirectSolve direct = SolveDirectly(a, b);
    typeSystem(a, b);
    solve();
    QVERIFY(reports_.isEmpty());
    QCOMPARE(form_->statusLine()->text(), direct.status);
    QVERIFY(exactSettled());

    std::vector<long double> values, exact;
    for (int i = 1; i <= int(x.size()); ++i) {
        values.push_back(form_->lastSolve().x[i]);
        exact.push_back(x[i - 1]);
    }
    const char separator = char(FormatSettings::DecimalSeparator());
    const QString error = QString::fromStdString(TwoDigitsOf(RelativeErrorNearIntegers(values, exact), separator));
    QCOMPARE(form_->statusLine()->text(),
             direct.status + (direct.nearSingular ? "; " : ", ") + "точная погрешность " + error);
    QCOMPARE(form_->statusLine()->isWarning(), direct.nearSingular);
}

void TestSolveStatus::exactVerdictWithoutOneSolution_data()
{
    QTest::addColumn<Rows>("a");
    QTest::addColumn<QStringList>("b");
    QTest::addColumn<QString>("box"); // empty when the extended solve succeeds
    QTest::addColumn<QString>("verdict");

    // Row 3 is row 1 plus row 2; no pivot comes out exactly zero in extended arithmetic.
    const Rows dependent{{"0.3", "0.7", "1.1"}, {"0.2", "0.9", "1.6"}, {"0.5", "1.6", "2.7"}};
    QTest::newRow("no solution, though the solve warns only") << dependent << Ones(3) << QString()
                                                              << "Система несовместна: ранг A = 2, ранг [A|B] = 3";
    QTest::newRow("infinitely many, row 3 the sum of rows 1 and 2")
        << dependent << QStringList{"1", "1", "2"} << QString()
        << "Система имеет бесконечно много решений: ранг 2 из 3";
    QTest::newRow("a zero pivot, no solution") << Rows{{"1", "2"}, {"2", "4"}} << QStringList{"3", "7"}
                                               << "Floating point division by zero."
                                               << "Система несовместна: ранг A = 1, ранг [A|B] = 2";
    QTest::newRow("a zero pivot, infinitely many") << Rows{{"1", "2"}, {"2", "4"}} << QStringList{"3", "6"}
                                                   << "Invalid floating point operation."
                                                   << "Система имеет бесконечно много решений: ранг 1 из 2";
}

// Without one solution the exact verdict takes the place of the solve's
// words, in the error colour, whether the solve warned or failed.
void TestSolveStatus::exactVerdictWithoutOneSolution()
{
    QFETCH(Rows, a);
    QFETCH(QStringList, b);
    QFETCH(QString, box);
    QFETCH(QString, verdict);
    if (FormatSettings::DecimalSeparator() != u'.')
        for (QStringList &row : a)
            row.replaceInStrings(".", QString(QChar(FormatSettings::DecimalSeparator())));

    typeSystem(a, b);
    solve();
    QCOMPARE(reports_, box.isEmpty() ? QStringList() : QStringList(box));
    QVERIFY(exactSettled());
    QCOMPARE(form_->statusLine()->text(), verdict);
    QVERIFY(form_->statusLine()->isWarning());
}

void TestSolveStatus::newSolveOrEditCancelsTheExactCheck_data()
{
    QTest::addColumn<Drop>("drop");
    QTest::newRow("the same system solved again") << Drop::SolveAgain;
    QTest::newRow("a text of A changed") << Drop::EditA;
    QTest::newRow("a text of B changed") << Drop::EditB;
    QTest::newRow("a new order") << Drop::NewOrder;
}

// Numbers near 1E±4000 keep the exact solve busy for many seconds: after a
// second the line says the check is running; a new solve or an edit stops
// it, its worker is joined, and nothing it would have said ever shows.
void TestSolveStatus::newSolveOrEditCancelsTheExactCheck()
{
    QFETCH(Drop, drop);
    QStringList b;
    const Rows a = RowsOf(TenDigitSystem(30, 4000, 3990, 4000, true), b);
    typeSystem(a, b);
    solve();
    QVERIFY(reports_.isEmpty());
    const QString check = form_->statusLine()->text();
    const QString running = check + (form_->statusLine()->isWarning() ? "; " : ", ") + "точная проверка…";
    QVERIFY(QTest::qWaitFor([this, &running] { return form_->statusLine()->text() == running; }, ExactWait));
    QVERIFY(form_->exactCheck()->isRunning());

    QString after = Stale;
    switch (drop) {
    case Drop::SolveAgain:
        solve();
        QCOMPARE(form_->statusLine()->text(), check); // no longer running: this solve's check just began
        QVERIFY(QTest::qWaitFor([this] { return form_->exactCheck()->workers() == 1; }, ExactWait));
        QVERIFY(form_->exactCheck()->isRunning());
        form_->StringGrid1->setCell(1, 1, "1"); // and now an edit stops the second
        break;
    case Drop::EditA:
        form_->StringGrid1->setCell(30, 30, "1");
        break;
    case Drop::EditB:
        form_->StringGrid2->setCell(0, 1, "1");
        break;
    case Drop::NewOrder:
        SetOrder(*form_, "29");
        break;
    }
    QVERIFY(!form_->exactCheck()->isRunning());
    QCOMPARE(form_->statusLine()->text(), after);
    QVERIFY(exactSettled());
    QTest::qWait(50); // anything still posted would land now
    QCOMPARE(form_->statusLine()->text(), after);
}

// X's tooltip: its value to 21 digits, then, once the exact solve has
// landed, its exact value as a fraction, a long one cut in its middle.
void TestSolveStatus::toolTipAddsTheExactFraction()
{
    const QString separator(QChar(FormatSettings::DecimalSeparator()));
    const TStringGrid *x = form_->StringGrid3;
    typeSystem({{"0" + separator + "3", "0"}, {"0", "2"}}, {"-0" + separator + "7", "10"});
    solve();
    const QString first = Text(FullText(form_->lastSolve().x[1], FormatSettings::DecimalSeparator()));
    const QString second = Text(FullText(5.0L, FormatSettings::DecimalSeparator()));
    QCOMPARE(x->cellToolTip(0, 1), first);
    QVERIFY(exactSettled());
    QCOMPARE(x->cellToolTip(0, 1), first + "\nточно: -7/3");
    QCOMPARE(x->cellToolTip(0, 2), second + "\nточно: 5");

    // A failed solve's exact answer is not X's.
    typeSystem({{"1", "2"}, {"2", "4"}}, {"3", "7"});
    solve();
    QVERIFY(exactSettled());
    QCOMPARE(x->cellToolTip(0, 1), first);

    // x = 10^-999 / 3: a denominator of a thousand digits.
    SetOrder(*form_, "1");
    typeSystem({{"3"}}, {"1E-999"});
    solve();
    QVERIFY(exactSettled());
    const QString full = Text(FullText(form_->lastSolve().x[1], FormatSettings::DecimalSeparator()));
    const QString fraction = "точно: 1/3" + QString(999, u'0');
    QCOMPARE(x->cellToolTip(0, 1), full + "\n" + fraction.left(500) + "…" + fraction.right(499));
}
