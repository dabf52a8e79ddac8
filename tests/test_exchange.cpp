/*
 * Drives a form with tables A, B and X through pasting, copying, cutting, clearing, undo, saving,
 * opening, dropping and closing, and checks the cell texts, the order, the status line and the
 * undo history. init builds a fresh form for each run of a test and hands its exchange a scripted
 * set of dialogs, which the tests reach through dialogs_ until cleanup destroys the form. Input
 * mostly goes in as key and mouse events, so the window's own choice of who gets a key is tested
 * too. snapshot is the common yardstick: taken before an action and compared after an undo, a
 * refusal or a failure. SetOrder adds an undo step while setCell adds none, so tests that count
 * steps after changing the order clear the history first. Form1, Order, the reports and the
 * clipboard are shared by the whole process, so the tests depend on running one after another.
 */
#include "Application.h"
#include "Button.h"
#include "FileTestSupport.h"
#include "Files.h"
#include "NumberText.h"
#include "StatusLine.h"
#include "StepsWindow.h"
#include "StringGrid.h"
#include "SystemText.h"
#include "SystemDialogs.h"
#include "SystemExchange.h"
#include "Unit1.h"
#include "TestSupport.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <fcntl.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <memory>
#include <thread>

// Lets the enum travel through QVariant, which addColumn and QFETCH need for the "answer" column
// of closing. The macro has to stand outside any namespace and before the first use of the type
// there.
Q_DECLARE_METATYPE(SystemDialogs::CloseAnswer)

namespace {

// Answers in the user's place and notes what was asked.
class ScriptedDialogs : public SystemDialogs {
public:
    // Cancel by default, so a question no test planned for leaves the window open instead of
    // closing it quietly.
    CloseAnswer closeAnswer = CloseAnswer::Cancel;
    // Empty means that the suggested name is taken, not that the user gave up; giving up is
    // saveCancelled.
    QString savePath;
    bool saveCancelled = false;
    // Returned as it is, so the default answers the open dialog with an empty path.
    QString openPath;
    // Counted apart from the answer, because a close that goes through without a question and one
    // that asks and gets Discard end alike.
    int closeQuestions = 0;
    // The texts of the problem boxes in the order they came up; an empty list proves that no box
    // was shown.
    QStringList problems;

    // Counts first and then gives the fixed answer, so asking twice in one close shows up as 2.
    CloseAnswer askSaveBeforeClose(QWidget *) override
    {
        ++closeQuestions;
        return closeAnswer;
    }
    // With no path set, the user takes the suggested one.
    QString saveFileName(QWidget *, const QString &suggested) override
    {
        // The checks go in this order: a cancelled dialog gives an empty string even when savePath
        // is set, and only then does an empty savePath fall back to the suggestion.
        return saveCancelled ? QString() : savePath.isEmpty() ? suggested : savePath;
    }
    QString openFileName(QWidget *, const QString &) override { return openPath; }
    void showProblem(QWidget *, const QString &text) override { problems << text; }
};

// "a|b/c|d": rows 1 and 2 of A, columns 1 and 2; for B, one cell a row.
QString Layout(const TStringGrid *grid, int firstCol, int cols, int rows)
{
    // Row 0 is skipped because it holds the headers. With 1 and 2 over 4 and 5 in A, Layout(A, 1,
    // 2, 2) gives "1|2/4|5"; B, whose texts stand in column 0, gives "3/6" from Layout(B, 0, 1,
    // 2). An empty cell leaves nothing between its separators, so a cleared first row over two "p"
    // reads "|/p|p".
    QStringList lines;
    for (int row = 1; row <= rows; ++row) {
        QStringList cells;
        for (int col = firstCol; col < firstCol + cols; ++col)
            cells << grid->cell(col, row);
        // Joining, rather than appending a separator after each cell, keeps the last cell free of
        // a trailing one, so "p|" can only mean an empty last cell.
        lines << cells.join(u'|');
    }
    return lines.join(u'/');
}

// Sends the key to the named widget itself, so it also works in tests that never show the window.
// Where the point is which widget the window picks, the tests send to windowHandle() instead.
void Press(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(widget, key, modifiers);
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot named like a test with
// _data added supplies its rows, and init and cleanup run around each row, so no row sees the
// tables or the history of the one before.
class TestExchange : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void paste_data();
    void paste();
    void solutionRefusesPaste();
    void pasteIntoOpenEditor_data();
    void pasteIntoOpenEditor();
    void pasteRefusals_data();
    void pasteRefusals();
    void copiesTextsAsTheyStand();
    void copiesTheSolution();
    void copiesWholeTextsOfElidedCells();
    void hugeSelectionIsNotCopied();
    void controlKeysOpenNoEditor();
    void deleteClearsSelection();
    void contextMenuOffersWhatApplies();
    void keysFollowTheFocus_data();
    void keysFollowTheFocus();
    void keysWorkAfterAMenu();
    void cutCopiesThenClears_data();
    void cutCopiesThenClears();
    void rightClickOutsideSelectionMovesToCell();
    void copyGoesAsHtmlToo_data();
    void copyGoesAsHtmlToo();
    void fullPrecisionCopyReadsBack();

    void undoAndRedoEveryChange();
    void orderChangeUndoneWhole_data();
    void orderChangeUndoneWhole();
    void editorKeepsItsOwnUndo();
    void saveThenOpenRoundTrips();
    void failedSaveKeepsEverything_data();
    void failedSaveKeepsEverything();
    void trailingEmptyLinesGiveTheSameX_data();
    void trailingEmptyLinesGiveTheSameX();
    void badFileChangesNothing_data();
    void badFileChangesNothing();
    void droppedFileOpens();
    void closing_data();
    void closing();

    void statusLineSitsBelowTheButtons();
    void statusLineForgetsActions_data();
    void statusLineForgetsActions();
    void checkLineOutlastsChanges();

private:
    void fill(const QString &text);
    void pasteInto(TStringGrid *grid, int col, int row, const QString &text);
    void showWindow();
    QString snapshot() const;
    QString rightClick(TStringGrid *grid, const QString &choice, QPoint at = QPoint(-1, -1));

    // Owns the form. cleanup destroys it, so pointers and references taken from it must not be
    // kept across tests.
    std::unique_ptr<TForm1> form_;
    // Points into the object the exchange was given and owns nothing. It is good from init until
    // cleanup and has to be read again after a test calls the two itself.
    ScriptedDialogs *dialogs_ = nullptr;
    // A reference to one list shared by the whole process, which is why init empties it: a report
    // left by one test would fail the next.
    QStringList &reports_ = Reported().texts;
    // One folder for the whole run, so files outlive the test that wrote them. Tests that compare
    // a folder's entries or need a file to be absent make their own instead.
    QTemporaryDir dir_;
};

void TestExchange::initTestCase()
{
    // A failure here makes Qt Test skip the tests, which would otherwise fail one by one on paths
    // that lead nowhere.
    QVERIFY(dir_.isValid());
}

void TestExchange::init()
{
    reports_.clear();
    // The pixel positions in statusLineSitsBelowTheButtons hold for this value of 96 only.
    form_ = std::make_unique<TForm1>(96);
    // The global has to name the same form that the test drives, and it is set before anything is
    // done to that form.
    Form1 = form_.get();
    auto dialogs = std::make_unique<ScriptedDialogs>();
    // The raw pointer is taken before the move, after which the local unique_ptr is empty.
    dialogs_ = dialogs.get();
    form_->exchange()->setDialogs(std::move(dialogs));
}

void TestExchange::cleanup()
{
    // Cleared before the form goes, so the global never points at a destroyed form, not even while
    // its destructor runs.
    Form1 = nullptr;
    form_.reset();
}

// Every data cell of A and B at the current order holds the text.
void TestExchange::fill(const QString &text)
{
    // Covers the order of this moment only, so SetOrder has to come before fill. Cells are
    // addressed column first: setCell(j, i) writes row i, column j. X is left alone.
    for (int i = 1; i <= Order; ++i) {
        for (int j = 1; j <= Order; ++j)
            form_->StringGrid1->setCell(j, i, text);
        form_->StringGrid2->setCell(0, i, text);
    }
}

void TestExchange::pasteInto(TStringGrid *grid, int col, int row, const QString &text)
{
    // Replaces whatever was on the clipboard. The current cell is where the first cell of the
    // block lands: at (2, 2) with order 2, the text "1 tab 2" puts 1 into A's last cell and 2 into
    // the last row of B.
    QGuiApplication::clipboard()->setText(text);
    grid->setCurrentCell(col, row);
    PressInTable(*form_, grid, Qt::Key_V, Qt::ControlModifier);
}

void TestExchange::showWindow()
{
    form_->show();
    // Window shortcuts match only in an active window, so being visible is not enough for the keys
    // the tests send afterwards.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

// A right click on a cell of the grid (its current cell unless one is
// given), through the window: what the menu offers ("name+" enabled, "name-"
// not, with the key the menu shows beside it), and the item clicked, if any.
QString TestExchange::rightClick(TStringGrid *grid, const QString &choice, QPoint at)
{
    // The window has to be shown first, since the click is sent to its native handle. For B with
    // an empty clipboard the result begins "Вырезать (Ctrl+X)+ Копировать (Ctrl+C)+"; with no menu
    // it is the words "no menu", which no list of items would match.
    QStringList offered;
    bool shown = false;
    // Set up before the click, because the menu is handled while the click call is still running.
    // The lambda holds the locals by reference, so it has to do its work within that call.
    QTimer::singleShot(0, this, [&] {
        // Null when no popup is open. Then shown stays false, which tells "no menu" from a menu
        // without visible items.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        shown = true;
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            // Separators and hidden items are not things a user can pick, so they do not appear in
            // the expected strings.
            if (action->isSeparator() || !action->isVisible())
                continue;
            QString item = action->text();
            // The key is added only when the menu really draws it, not whenever the action has
            // one, so an item that hides its key fails the comparison.
            if (action->isShortcutVisibleInContextMenu() && !action->shortcut().isEmpty())
                item += " (" + action->shortcut().toString() + ")";
            offered << item + (action->isEnabled() ? "+" : "-");
            // Compared with the bare text, without the key and the sign. A disabled item is not
            // chosen, so asking for one only closes the menu, as «Вырезать» in X does in
            // cutCopiesThenClears.
            if (action->text() == choice && action->isEnabled())
                chosen = action;
        }
        // A real click at the middle of the item sends it through the menu's own mouse handling.
        // With nothing to click the menu has to be closed by hand, or the right click that opened
        // it would not come to an end.
        if (chosen)
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        else
            menu->close();
    });
    // A negative column is the mark for "not given"; (-1, -1) is no cell of the grid, so it cannot
    // be mistaken for one.
    if (at.x() < 0)
        at = QPoint(grid->col(), grid->row());
    const QRect cell = grid->cellGeometry().cellRect(at.x(), at.y());
    // cellRect counts from the grid's viewport and the window's handle from the form's corner, so
    // the point is mapped between the two. Going through the window lets it pick the widget under
    // the mouse.
    QTest::mouseClick(form_->windowHandle(), Qt::RightButton, {}, grid->viewport()->mapTo(form_.get(), cell.center()));
    if (!shown)
        return QStringLiteral("no menu");
    return offered.join(' ');
}

// Everything a change of texts or order could touch.
QString TestExchange::snapshot() const
{
    // The counts include the header row and column, so an untouched form reads "order 2, edit '2',
    // 3x3, B 3 rows, X 3 rows". Layout gets each count less one for the same reason. X gives only
    // its row count; tests that care about its texts compare them separately.
    return QStringLiteral("order %1, edit '%2', %3x%4, B %5 rows, X %6 rows, A %7, B %8")
        .arg(Order)
        .arg(form_->Edit1->text())
        .arg(form_->StringGrid1->colCount())
        .arg(form_->StringGrid1->rowCount())
        .arg(form_->StringGrid2->rowCount())
        .arg(form_->StringGrid3->rowCount())
        .arg(Layout(form_->StringGrid1, 1, form_->StringGrid1->colCount() - 1, form_->StringGrid1->rowCount() - 1))
        .arg(Layout(form_->StringGrid2, 0, 1, form_->StringGrid2->rowCount() - 1));
}

void TestExchange::paste_data()
{
    // The order is text because SetOrder takes what a user would type. The "at" point is column,
    // row: A's first data cell is (1, 1) and B's is (0, 1).
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("orderAfter");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("status");

    // A and B start with "p" in every data cell.
    const QPoint first(1, 1);
    // At order 2, A has two columns, so the third one of the text runs on into B: 3 and 6. The
    // next two rows give the same result with other line breaks, and show that a break at the very
    // end adds no row.
    QTest::newRow("tabs: A then B") << "2" << "A" << first << "1\t2\t3\n4\t5\t6" << 2 << "1|2/4|5" << "3/6"
                                    << "Вставлено ячеек: 6";
    QTest::newRow("crlf, final break") << "2" << "A" << first << "1\t2\t3\r\n4\t5\t6\r\n" << 2 << "1|2/4|5"
                                       << "3/6" << "Вставлено ячеек: 6";
    QTest::newRow("lone cr") << "2" << "A" << first << "1\t2\t3\r4\t5\t6\r" << 2 << "1|2/4|5" << "3/6"
                             << "Вставлено ячеек: 6";
    // Without a tab, a semicolon separates, and the cells keep their blanks: " 2 " stays as it is.
    // The second line ";;" is three empty cells, which overwrite the "p" and are counted, making
    // 6.
    QTest::newRow("semicolons verbatim") << "2" << "A" << first << "1,5; 2 ;x\n;;" << 2 << "1,5| 2 /|" << "x/"
                                         << "Вставлено ячеек: 6";
    // With neither tab nor semicolon, any run of blanks is one separator, and blanks at the start
    // or end of a line make no empty cell.
    QTest::newRow("runs of blanks") << "2" << "A" << first << "  1.5   -2 3\n4 5  6  " << 2 << "1.5|-2/4|5"
                                    << "3/6" << "Вставлено ячеек: 6";
    // A tab anywhere makes tabs the only separator, so "2;3" is one cell and the blanks around 1
    // stay.
    QTest::newRow("tab form keeps blanks and semicolons") << "2" << "A" << first << " 1 \t2;3\t \n\t\t" << 2
                                                          << " 1 |2;3/|" << " /" << "Вставлено ячеек: 6";
    // From (2, 1) each line fills A's second column and then B. Line one is two empty cells, line
    // two is 7 and an empty one, so four cells are written and three of them end up empty.
    QTest::newRow("empty cells overwrite") << "2" << "A" << QPoint(2, 1) << "\t\n7\t" << 2 << "p|/p|7" << "/"
                                           << "Вставлено ячеек: 4";
    // Only the last cell of A and the last of B lie at or beyond (2, 2): 1 and 2 land, and 3, 4, 5
    // and 6 are the four left out.
    QTest::newRow("clipped below and right") << "2" << "A" << QPoint(2, 2) << "1\t2\t3\n4\t5\t6" << 2 << "p|p/p|1"
                                             << "p/2" << "Вставлено ячеек: 2, не поместилось: 4";
    // A block placed in B never runs back into A: of three lines by two cells, only 1 and 3 have a
    // place.
    QTest::newRow("B alone clips") << "2" << "B" << QPoint(0, 1) << "1\t2\n3\t4\n5\t6" << 2 << "p|p/p|p" << "1/3"
                                   << "Вставлено ячеек: 2, не поместилось: 4";
    QTest::newRow("exactly one cell left out") << "2" << "B" << QPoint(0, 2) << "1\n2" << 2 << "p|p/p|p" << "p/1"
                                               << "Вставлено ячеек: 1, не поместилось: 1";
    // The tab in the second line decides for the first as well, so "1;2" is a single cell and the
    // total is 3, not 4.
    QTest::newRow("one separator for the whole text") << "2" << "A" << first << "1;2\n3\t4" << 2 << "1;2|p/3|4"
                                                      << "p/p" << "Вставлено ячеек: 3";
    // Three rows of four cells make n by n+1 with n = 3. Placed at A's first cell, that is a whole
    // system, so the order becomes 3 first and all twelve cells fit.
    QTest::newRow("whole system sets the order") << "2" << "A" << first << "1\t2\t3\t4\n5\t6\t7\t8\n9\t10\t11\t12\n"
                                                 << 3 << "1|2|3/5|6|7/9|10|11" << "4/8/12"
                                                 << "Вставлено ячеек: 12, порядок 3";
    // The smallest whole system, one row of two cells. It also shows that the order goes down as
    // well as up: 3 becomes 1.
    QTest::newRow("whole system of order 1") << "3" << "A" << first << "5 7" << 1 << "5" << "7"
                                             << "Вставлено ячеек: 2, порядок 1";
    // Filled up with line breaks to the limit itself, which is still accepted; pasteRefusals
    // starts one byte above it. The breaks add no rows, so the system stays two by three.
    QTest::newRow("1 MiB exactly") << "2" << "A" << first << QString("1\t2\t3\n4\t5\t6").leftJustified(MaxSystemTextBytes, u'\n')
                                   << 2 << "1|2/4|5" << "3/6" << "Вставлено ячеек: 6";
    QTest::newRow("empty lines at the end are no rows") << "2" << "A" << first
                                                        << "1\t2\t3\t4\n5\t6\t7\t8\n9\t10\t11\t12\n\n\r\n\n" << 3
                                                        << "1|2|3/5|6|7/9|10|11" << "4/8/12"
                                                        << "Вставлено ячеек: 12, порядок 3";
    // Unlike an empty line, a line of blanks is a row with one empty cell. The count is then 2 + 2
    // + 1 = 5 cells, of which four fit and the fifth falls below the table.
    QTest::newRow("a line of blanks at the end is") << "2" << "A" << first << "1 2\n3 4\n  " << 2 << "1|2/3|4"
                                                    << "p/p" << "Вставлено ячеек: 4, не поместилось: 1";
    QTest::newRow("same order: plain paste") << "2" << "A" << first << "1;2;3\n4;5;6" << 2 << "1|2/4|5" << "3/6"
                                             << "Вставлено ячеек: 6";
    QTest::newRow("not n by n+1 keeps the order") << "2" << "A" << first << "1\t2\n3\t4\n5\t6" << 2 << "1|2/3|4"
                                                  << "p/p" << "Вставлено ячеек: 4, не поместилось: 2";
    // Lines of 4, 2 and 4 cells are no system although there are three of them. At order 2 the
    // first line loses its 4 and the third has no row at all, so of ten cells five land; B's
    // second cell keeps "p" because line two ends before it.
    QTest::newRow("uneven rows keep the order") << "2" << "A" << first << "1\t2\t3\t4\n5\t6\n7\t8\t9\t10" << 2
                                                << "1|2/5|6" << "3/p" << "Вставлено ячеек: 5, не поместилось: 5";
    // The same shape as a system of order 1, but placed at (2, 1) instead of A's first cell, so it
    // is two plain cells.
    QTest::newRow("a system elsewhere keeps the order") << "2" << "A" << QPoint(2, 1) << "5\t7" << 2 << "p|5/p|p"
                                                        << "7/p" << "Вставлено ячеек: 2";
}

void TestExchange::paste()
{
    QFETCH(QString, order);
    QFETCH(QString, table);
    QFETCH(QPoint, at);
    QFETCH(QString, text);
    QFETCH(int, orderAfter);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, status);

    SetOrder(*form_, order);
    // fill only reaches the current order, so it has to follow SetOrder.
    fill("p");
    form_->exchange()->undoStack().clear(); // the order set up is not the paste's step
    // Text typed but not applied must survive a paste that keeps the order, and be replaced by the
    // new number when the order changes; the check on Edit1 below tells the two apart.
    form_->Edit1->setText("typed, not applied");
    TStringGrid *grid = table == "A" ? form_->StringGrid1 : form_->StringGrid2;
    pasteInto(grid, at.x(), at.y(), text);

    QCOMPARE(Order, orderAfter);
    QCOMPARE(form_->StringGrid1->colCount(), orderAfter + 1);
    QCOMPARE(form_->StringGrid2->rowCount(), orderAfter + 1);
    QCOMPARE(form_->StringGrid3->rowCount(), orderAfter + 1);
    QCOMPARE(form_->Edit1->text(), orderAfter == order.toInt() ? "typed, not applied" : QString::number(orderAfter));
    QCOMPARE(Layout(form_->StringGrid1, 1, orderAfter, orderAfter), a);
    QCOMPARE(Layout(form_->StringGrid2, 0, 1, orderAfter), b);
    QCOMPARE(form_->statusLine()->text(), status);
    // A paste that left cells out is reported as a warning, one that fitted whole as a plain
    // message.
    QCOMPARE(form_->statusLine()->isWarning(), status.contains("не поместилось"));
    QVERIFY(reports_.isEmpty());
    // The paste is one step however many cells it wrote and even when it changed the order too.
    QCOMPARE(form_->exchange()->undoStack().count(), 1);
}

void TestExchange::solutionRefusesPaste()
{
    form_->StringGrid3->setCell(0, 1, "0.5000");
    // Two lines, so both an already filled cell of X and an empty one would show it if the paste
    // got through.
    pasteInto(form_->StringGrid3, 0, 1, "1\n2");
    QCOMPARE(form_->StringGrid3->cell(0, 1), "0.5000");
    QVERIFY(form_->StringGrid3->cell(0, 2).isEmpty());
    QVERIFY(form_->statusLine()->isWarning());
    QVERIFY(form_->statusLine()->text().contains("X"));
    // A refusal must leave nothing to undo, or the next Ctrl+Z would appear to do nothing.
    QCOMPARE(form_->exchange()->undoStack().count(), 0);
}

void TestExchange::pasteIntoOpenEditor_data()
{
    QTest::addColumn<QString>("opened"); // how the editor came to be open
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("a");      // A's first two rows after the paste
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("status");

    const int v = Qt::Key_V, ctrl = Qt::ControlModifier, insert = Qt::Key_Insert, shift = Qt::ShiftModifier;
    // Three rows of four cells, so the order becomes 3. The checks look at two rows and two
    // columns only, hence the expected "4|1/1|4" and "6/12"; the last row is covered by the count
    // of 12 in the status.
    const QString system = "4\t1\t0\t6\n1\t4\t1\t12\n0\t1\t4\t14\n";
    // A fresh window: A(1,1) is current, so the README's click on it opens the editor.
    QTest::newRow("fresh window, a whole system") << "fresh click" << "A" << system << v << ctrl << "4|1/1|4"
                                                  << "6/12" << "Вставлено ячеек: 12, порядок 3";
    QTest::newRow("fresh window, Shift+Insert") << "fresh click" << "A" << "7\t8\n9\t10" << insert << shift
                                                << "7|8/9|10" << "p/p" << "Вставлено ячеек: 4";
    // The two clicks are on (2, 1), so the two lines go down A's second column.
    QTest::newRow("click on the current cell, a line break") << "second click" << "A" << "5\n6" << v << ctrl
                                                              << "p|5/p|6" << "p/p" << "Вставлено ячеек: 2";
    // Typing 9 opened the editor, yet the block starts at the cell and leaves no 9 behind: 3 and 4
    // land in A and 5 in B.
    QTest::newRow("typed into, a tab") << "typed" << "A" << "3\t4\t5" << v << ctrl << "3|4/p|p" << "5/p"
                                       << "Вставлено ячеек: 3";
    QTest::newRow("F2, a lone carriage return") << "F2" << "B" << "1\r2" << v << ctrl << "p|p/p|p" << "1/2"
                                                << "Вставлено ячеек: 2";
    // Without a tab or a line break the text is the editor's own.
    QTest::newRow("fresh window, one number") << "fresh click" << "A" << "2,5" << v << ctrl << "2,5|p/p|p"
                                              << "p/p" << "";
    // The typed 9 had already replaced "p", so 25 goes in after it and gives "925".
    QTest::newRow("typed into, one number") << "typed" << "A" << "25" << insert << shift << "925|p/p|p" << "p/p"
                                            << "";
}

// Ctrl+V (or Shift+Insert) in an open cell editor with a block of cells on
// the clipboard: the block lands as with the editor closed, one step to undo,
// which brings back the cell's text from before the editor opened.
void TestExchange::pasteIntoOpenEditor()
{
    QFETCH(QString, opened);
    QFETCH(QString, table);
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, status);

    fill("p");
    form_->exchange()->undoStack().clear();
    // Taken before the editor opens, because the undo at the end has to bring back the "p" and not
    // the half-typed text.
    const QString before = snapshot();
    showWindow();
    TStringGrid *grid = table == "A" ? form_->StringGrid1 : form_->StringGrid2;
    // Clicks at the middle of a cell in the viewport's own coordinates, which are the ones
    // cellRect gives.
    const auto click = [&](int col, int row) {
        const QRect cell = grid->cellGeometry().cellRect(col, row);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    };
    if (opened == "fresh click") {
        // A(1, 1) is already the current cell while the focus is still in the order box, so the
        // very first click on it must open the editor.
        QCOMPARE(QApplication::focusWidget(), form_->Edit1);
        click(1, 1);
    } else if (opened == "second click") {
        click(2, 1);
        // The first click only moves to the cell; the second, on what is now the current cell,
        // opens the editor. Without this check, an editor opened too early would go unnoticed.
        QVERIFY(!grid->isEditorOpen());
        click(2, 1);
    } else if (opened == "typed") {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_9);
    } else {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F2);
    }
    // A precondition for each row: with the editor closed, the paste would be the plain one that
    // paste already covers.
    QVERIFY(grid->isEditorOpen());
    QGuiApplication::clipboard()->setText(text);
    // Sent to the window and not to the editor, so that the choice between the table's paste and
    // the line edit's own is made the way it is for a user.
    QTest::keyClick(form_->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(Layout(form_->StringGrid1, 1, 2, 2), a);
    QCOMPARE(Layout(form_->StringGrid2, 0, 1, 2), b);
    QCOMPARE(form_->statusLine()->text(), status);
    QVERIFY(reports_.isEmpty());
    if (status.isEmpty()) {
        QVERIFY(grid->isEditorOpen());
        // The editor is still open, so its edit is not finished and has recorded no step.
        QCOMPARE(form_->exchange()->undoStack().count(), 0);
        return;
    }
    QVERIFY(!grid->isEditorOpen());
    QCOMPARE(form_->exchange()->undoStack().count(), 1);
    QCOMPARE(form_->exchange()->undoStack().undoText(), "Вставка");
    // One undo is enough for everything the paste did: it also takes back the order and the
    // editor's typed text.
    QTest::keyClick(form_->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(snapshot(), before);
}

void TestExchange::pasteRefusals_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("problem"); // in a box, and on the status line
    QTest::addColumn<QString>("status");

    const QString tooLarge = "Текст в буфере обмена слишком велик: СЛАУ занимает не больше 1 МиБ; ничего не вставлено.";
    // A marker that the test turns into an emptied clipboard, which differs from a clipboard
    // holding only line breaks in the next row.
    QTest::newRow("nothing") << "<clear>" << "" << "В буфере обмена нет текста";
    QTest::newRow("empty lines only") << "\n\r\n\n" << "" << "В буфере обмена только пустые строки";
    QTest::newRow("a byte over 1 MiB") << QString(MaxSystemTextBytes + 1, u'1') << tooLarge << tooLarge;
    // Counted as UTF-8 bytes, as a file is: half as many letters of two bytes each, and one more.
    QTest::newRow("Cyrillic over 1 MiB") << QString(MaxSystemTextBytes / 2 + 1, QChar(0x0436)) << tooLarge
                                         << tooLarge;
}

// Refused whole, with the tables, the order and the history as they were.
void TestExchange::pasteRefusals()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, problem);
    QFETCH(QString, status);

    fill("p");
    // fill has added no undo step, so the history needs no clearing here and its count can be
    // compared with 0.
    const QString before = snapshot();
    if (clipboard == "<clear>")
        QGuiApplication::clipboard()->clear();
    else
        QGuiApplication::clipboard()->setText(clipboard);
    form_->StringGrid1->setCurrentCell(1, 1);
    PressInTable(*form_, form_->StringGrid1, Qt::Key_V, Qt::ControlModifier);

    QCOMPARE(snapshot(), before);
    QCOMPARE(form_->exchange()->undoStack().count(), 0);
    // An empty problem means that no box may come up at all, so the whole list is compared and not
    // just its first entry.
    QCOMPARE(dialogs_->problems, problem.isEmpty() ? QStringList() : QStringList{problem});
    QCOMPARE(form_->statusLine()->text(), status);
    QVERIFY(form_->statusLine()->isWarning());
}

void TestExchange::copiesTextsAsTheyStand()
{
    SetOrder(*form_, "3");
    TStringGrid *a = form_->StringGrid1;
    a->setCell(1, 1, " 1 ");
    a->setCell(2, 1, "2,50");
    a->setCell(2, 2, "   ");
    a->setCell(3, 3, "9");
    a->setCurrentCell(1, 1);
    // From (1, 1), Shift with Right and then Down stretches the selection to (2, 2).
    Press(a, Qt::Key_Right, Qt::ShiftModifier);
    Press(a, Qt::Key_Down, Qt::ShiftModifier);
    PressInTable(*form_, a, Qt::Key_C, Qt::ControlModifier);
    // Tabs between cells, a line break between rows and none after the last. The empty A(1, 2)
    // leaves nothing before its tab, and the three blanks beside it are copied as they are.
    QCOMPARE(QGuiApplication::clipboard()->text(), " 1 \t2,50\n\t   ");

    a->setCurrentCell(3, 3);
    PressInTable(*form_, a, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), "9");
    PressInTable(*form_, a, Qt::Key_A, Qt::ControlModifier);
    // Select all starts at (1, 1), so the headers never get into a copy. QRect built from two
    // points includes both of them.
    QCOMPARE(a->selection(), QRect(QPoint(1, 1), QPoint(3, 3)));
    PressInTable(*form_, a, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), " 1 \t2,50\t\n\t   \t\n\t\t9");
}

void TestExchange::copiesTheSolution()
{
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j)
            form_->StringGrid1->setCell(j, i, QStringList{"2", "1", "1", "3"}[(i - 1) * 2 + j - 1]);
    form_->StringGrid2->setCell(0, 1, "3");
    form_->StringGrid2->setCell(0, 2, "5");
    form_->Button2->click();
    TStringGrid *x = form_->StringGrid3;
    PressInTable(*form_, x, Qt::Key_A, Qt::ControlModifier);
    PressInTable(*form_, x, Qt::Key_C, Qt::ControlModifier);
    // 2x + y = 3 and x + 3y = 5 give x = 0.8 and y = 1.4, shown with four decimals.
    QCOMPARE(QGuiApplication::clipboard()->text(), "0.8000\n1.4000");
    // The copy is of the solution's own texts: Shift+Insert in A pastes them.
    form_->StringGrid1->setCurrentCell(1, 1);
    PressInTable(*form_, form_->StringGrid1, Qt::Key_Insert, Qt::ShiftModifier);
    // Two lines of one cell go down the first column; the second column keeps its 1 and 3.
    QCOMPARE(Layout(form_->StringGrid1, 1, 2, 2), "0.8000|1/1.4000|3");
}

// A text wider than its cell is drawn cut short, but copied whole.
void TestExchange::copiesWholeTextsOfElidedCells()
{
    const QString wide = "-1234567.891011121314E-15 and more";
    for (TStringGrid *grid : {form_->StringGrid1, form_->StringGrid2, form_->StringGrid3}) {
        // The first data column: 1 in A, which has a header column, and 0 in B and X.
        const int col = grid->fixedCols();
        grid->setCell(col, 1, wide);
        // Makes sure that the text really is cut short on the screen, as otherwise the copy below
        // would prove nothing.
        QVERIFY2(grid->shownText(col, 1).endsWith(u'…'), qPrintable(grid->shownText(col, 1)));
        grid->setCurrentCell(col, 1);
        // The same text is copied from three tables in turn. Emptied in between, the clipboard
        // cannot pass with what the previous table left there.
        QGuiApplication::clipboard()->clear();
        PressInTable(*form_, grid, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), wide);
    }
}

// Tables of the largest counts the grid takes, which no handler of the
// window sets any more: the limits still hold.
void TestExchange::hugeSelectionIsNotCopied()
{
    // One less than INT_MAX, so that with the header row the count is INT_MAX, the largest an int
    // holds. The selection below then ends at row INT_MAX - 1.
    form_->applyOrder(2147483646, std::nullopt);
    QGuiApplication::clipboard()->setText("before");
    TStringGrid *x = form_->StringGrid3;
    PressInTable(*form_, x, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(x->selection(), QRect(QPoint(0, 1), QPoint(0, INT_MAX - 1)));
    PressInTable(*form_, x, Qt::Key_C, Qt::ControlModifier);
    // The copy is refused before the clipboard is touched, so the old text stays and a warning
    // says so.
    QCOMPARE(QGuiApplication::clipboard()->text(), "before");
    QVERIFY(form_->statusLine()->isWarning());

    // Clearing all of a huge A visits the stored texts, not the cells.
    form_->StringGrid1->setCell(5, 7, "5");
    PressInTable(*form_, form_->StringGrid1, Qt::Key_A, Qt::ControlModifier);
    PressInTable(*form_, form_->StringGrid1, Qt::Key_Delete);
    QVERIFY(form_->StringGrid1->cell(5, 7).isEmpty());
    // Clearing by stored texts must still keep to the selection: the header, also a stored text,
    // stays.
    QCOMPARE(form_->StringGrid1->cell(0, 0), "   A");
}

void TestExchange::controlKeysOpenNoEditor()
{
    showWindow();
    TStringGrid *a = form_->StringGrid1;
    a->setFocus();
    a->setCell(1, 1, "12");
    // Each of these letters would open the editor if typed without Ctrl. C comes first, while (1,
    // 1) is the only selected cell, so the clipboard ends up with "12" and not with the whole
    // table.
    for (Qt::Key key : {Qt::Key_C, Qt::Key_A, Qt::Key_S, Qt::Key_Z, Qt::Key_Y, Qt::Key_B})
        QTest::keyClick(form_->windowHandle(), key, Qt::ControlModifier);
    QVERIFY(!a->isEditorOpen());
    QCOMPARE(a->cell(1, 1), "12");
    QCOMPARE(QGuiApplication::clipboard()->text(), "12");
    QGuiApplication::clipboard()->setText("34");

    // Inside an open editor the clipboard keys are the line edit's own.
    a->setCurrentCell(1, 1);
    Press(a, Qt::Key_F2);
    QVERIFY(a->isEditorOpen());
    Press(a->editor(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(a->editor()->selectedText(), "12");
    Press(a->editor(), Qt::Key_V, Qt::ControlModifier);
    // The cell follows the editor as it is typed into, so the result can be read before the editor
    // closes. One number without tab or line break replaces the selected "12" and leaves the
    // editor open.
    QCOMPARE(a->cell(1, 1), "34");
    QVERIFY(a->cell(2, 1).isEmpty());
    QVERIFY(a->isEditorOpen());
}

void TestExchange::deleteClearsSelection()
{
    fill("p");
    TStringGrid *a = form_->StringGrid1;
    a->setSelection(QRect(QPoint(1, 1), QPoint(2, 1)));
    PressInTable(*form_, a, Qt::Key_Delete);
    // Only the first row was selected. The clear takes both of its texts and counts them in the
    // status: 2.
    QCOMPARE(Layout(a, 1, 2, 2), "|/p|p");
    QCOMPARE(form_->statusLine()->text(), "Очищено ячеек: 2");

    // Not in X, and not while an editor is open, where Delete is the editor's.
    form_->StringGrid3->setCell(0, 1, "1.0000");
    PressInTable(*form_, form_->StringGrid3, Qt::Key_Delete);
    QCOMPARE(form_->StringGrid3->cell(0, 1), "1.0000");
    a->setCurrentCell(1, 2);
    Press(a, Qt::Key_F2);
    // The cell holds "p" with the caret brought to the start, so the editor's own Delete removes
    // that letter.
    Press(a->editor(), Qt::Key_Home);
    Press(a->editor(), Qt::Key_Delete);
    QVERIFY(a->cell(1, 2).isEmpty());
    QCOMPARE(a->cell(2, 2), "p");
}

void TestExchange::contextMenuOffersWhatApplies()
{
    showWindow();
    const auto enabled = [this](TStringGrid *grid) { return rightClick(grid, QString()); };
    // Each item with its key; «Копировать с полной точностью» has none.
    const auto menu = [](const char *cut, const char *paste, const char *clear) {
        // Only cutting, pasting and clearing depend on the table and the clipboard; copying and
        // selecting are expected to be enabled each time.
        return QStringLiteral("Вырезать (Ctrl+X)%1 Копировать (Ctrl+C)+ Копировать с полной точностью+ "
                              "Вставить (Ctrl+V)%2 Очистить (Del)%3 Выделить всё (Ctrl+A)+")
            .arg(cut, paste, clear);
    };
    QGuiApplication::clipboard()->setText("1");
    // X's menu ends with «Ход решения», shown with its key like the others.
    QCOMPARE(enabled(form_->StringGrid3), menu("-", "-", "-") + " Ход решения (Ctrl+H)+");
    // A is still empty: there is nothing to clear, yet cutting is offered, as copying is. Once a
    // cell holds text, clearing is offered too.
    QCOMPARE(enabled(form_->StringGrid1), menu("+", "+", "-"));
    form_->StringGrid1->setCell(1, 1, "5");
    QCOMPARE(enabled(form_->StringGrid1), menu("+", "+", "+"));
    QGuiApplication::clipboard()->clear();
    // With the clipboard emptied, B cannot paste although it accepts pastes, so the item follows
    // the clipboard and not just the table.
    QCOMPARE(enabled(form_->StringGrid2), menu("+", "-", "-"));

    rightClick(form_->StringGrid1, "Очистить");
    QVERIFY(form_->StringGrid1->cell(1, 1).isEmpty());
    QCOMPARE(form_->exchange()->undoStack().count(), 1);

    // X's own item opens «Ход решения»; A's menu, which leaves it out, leaves its key working.
    QVERIFY(!form_->stepsWindow());
    rightClick(form_->StringGrid3, "Ход решения");
    // A window may take a few turns of the event loop to show, so the check is repeated until it
    // holds or time runs out.
    QTRY_VERIFY(form_->stepsWindow() && form_->stepsWindow()->isVisible());
    form_->stepsWindow()->close();
    rightClick(form_->StringGrid1, QString());
    // The closed window had the activation, and Ctrl+H works only once the form is active again.
    form_->activateWindow();
    QTRY_VERIFY(form_->isActiveWindow());
    QTest::keyClick(form_->windowHandle(), Qt::Key_H, Qt::ControlModifier);
    QTRY_VERIFY(form_->stepsWindow()->isVisible());
}

void TestExchange::keysFollowTheFocus_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("after");

    // After the key: the clipboard | A's first cell | B's | X's | the order
    // box | the focused table's selected cells, or the selected text of the
    // box or editor | "open" while A's editor is | the status line.
    // Before it: 9 | 1 | 5 | 7 | 2 | 1 | | .
    const QKeySequence copy(Qt::CTRL | Qt::Key_C), paste(Qt::CTRL | Qt::Key_V), clear(Qt::Key_Delete),
        all(Qt::CTRL | Qt::Key_A);
    QTest::newRow("copy in A") << "A" << copy << "1|1|5|7|2|1||";
    QTest::newRow("paste in A") << "A" << paste << "9|9|5|7|2|1||Вставлено ячеек: 1";
    QTest::newRow("clear in A") << "A" << clear << "9||5|7|2|1||Очищено ячеек: 1";
    // The sixth field is the number of selected cells: at order 2, A has 4, while B and X have 2
    // each.
    QTest::newRow("select all in A") << "A" << all << "9|1|5|7|2|4||";
    // Delete on the keypad with Num Lock off is not the Delete key.
    QTest::newRow("keypad delete in A") << "A" << QKeySequence(Qt::KeypadModifier | Qt::Key_Delete) << "9|1|5|7|2|1||";
    QTest::newRow("copy in B") << "B" << copy << "5|1|5|7|2|1||";
    QTest::newRow("paste in B") << "B" << paste << "9|1|9|7|2|1||Вставлено ячеек: 1";
    QTest::newRow("clear in B") << "B" << clear << "9|1||7|2|1||Очищено ячеек: 1";
    QTest::newRow("select all in B") << "B" << all << "9|1|5|7|2|2||";
    QTest::newRow("copy in X") << "X" << copy << "7|1|5|7|2|1||";
    // A refused paste leaves the tables as they were but says why on the status line; the clear in
    // X on the next row stays silent.
    QTest::newRow("paste in X") << "X" << paste << "9|1|5|7|2|1||В таблицу X вставить нельзя: её заполняет решение";
    QTest::newRow("clear in X") << "X" << clear << "9|1|5|7|2|1||";
    QTest::newRow("select all in X") << "X" << all << "9|1|5|7|2|2||";
    // The caret at the start of the order box and of A's editor, nothing selected.
    QTest::newRow("copy in the order box") << "order box" << copy << "9|1|5|7|2|||";
    // Inserted at the caret before the 2, which makes "92"; the same in A's editor makes "91".
    QTest::newRow("paste in the order box") << "order box" << paste << "9|1|5|7|92|||";
    QTest::newRow("clear in the order box") << "order box" << clear << "9|1|5|7||||";
    QTest::newRow("select all in the order box") << "order box" << all << "9|1|5|7|2|2||";
    QTest::newRow("copy in A's editor") << "A's editor" << copy << "9|1|5|7|2||open|";
    QTest::newRow("paste in A's editor") << "A's editor" << paste << "9|91|5|7|2||open|";
    QTest::newRow("clear in A's editor") << "A's editor" << clear << "9||5|7|2||open|";
    QTest::newRow("select all in A's editor") << "A's editor" << all << "9|1|5|7|2|1|open|";
    // With the focus on a button no table takes the key, so nothing changes. The "-" stands for a
    // place that has neither cells nor text to select.
    QTest::newRow("paste on a button") << "button" << paste << "9|1|5|7|2|-||";
    QTest::newRow("select all on a button") << "button" << all << "9|1|5|7|2|-||";
}

// Each key acts on the table with the focus; in the order box and in an open
// cell editor it is the line edit's own, and elsewhere it does nothing.
void TestExchange::keysFollowTheFocus()
{
    QFETCH(QString, focus);
    QFETCH(QKeySequence, key);
    QFETCH(QString, after);

    showWindow();
    TStringGrid *a = form_->StringGrid1;
    a->setCell(1, 1, "1");
    a->setCell(2, 1, "2");
    form_->StringGrid2->setCell(0, 1, "5");
    form_->StringGrid3->setCell(0, 1, "7");
    form_->StringGrid3->setCell(0, 2, "8");
    QGuiApplication::clipboard()->setText("9");
    // The editor does not exist until F2, so "A's editor" stands for its table here and is told
    // apart by name further down.
    const QMap<QString, QWidget *> places{{"A", a}, {"B", form_->StringGrid2}, {"X", form_->StringGrid3},
                                          {"order box", form_->Edit1}, {"A's editor", a}, {"button", form_->Button2}};
    places[focus]->setFocus();
    // Puts the caret before the first character, so a paste and a Delete have one foreseeable
    // result each.
    form_->Edit1->setCursorPosition(0);
    if (focus == "A's editor") {
        Press(a, Qt::Key_F2);
        Press(a->editor(), Qt::Key_Home);
    }
    // A focus that went elsewhere would make the expected strings about the wrong widget, so it is
    // checked before the key is sent.
    QCOMPARE(QApplication::focusWidget(), focus == "A's editor" ? a->editor() : places[focus]);

    // The sequences have one key each, so the first combination, taken apart into key and
    // modifiers, is the whole of it.
    QTest::keyClick(form_->windowHandle(), key[0].key(), key[0].keyboardModifiers());

    QString selected = "-";
    // "A's editor" also leads to a grid, so this branch has to ask again whether to take the
    // editor's selected text or the table's number of cells.
    if (auto *table = qobject_cast<TStringGrid *>(places[focus]))
        selected = focus == "A's editor" ? a->editor()->selectedText() : QString::number(table->selectedCellCount());
    else if (focus == "order box")
        selected = form_->Edit1->selectedText();
    // Joined into one string, the eight values show at once what else a key touched besides what
    // it was meant to.
    const QStringList state{QGuiApplication::clipboard()->text(), a->cell(1, 1), form_->StringGrid2->cell(0, 1),
                            form_->StringGrid3->cell(0, 1), form_->Edit1->text(), selected, a->isEditorOpen() ? "open" : "",
                            form_->statusLine()->text()};
    QCOMPARE(state.join('|'), after);
}

// A menu offers less than the keys take: once it has closed, each key does
// what it did before it opened.
void TestExchange::keysWorkAfterAMenu()
{
    showWindow();
    QGuiApplication::clipboard()->clear();
    // Paste was disabled while this menu was open, the clipboard being empty, and so was clearing,
    // B being empty.
    QCOMPARE(rightClick(form_->StringGrid2, QString()),
             "Вырезать (Ctrl+X)+ Копировать (Ctrl+C)+ Копировать с полной точностью+ Вставить (Ctrl+V)- "
             "Очистить (Del)- Выделить всё (Ctrl+A)+");
    QGuiApplication::clipboard()->setText("4");
    // The clipboard and the cell have changed since the menu closed, so a key still tied to what
    // the menu offered would do nothing here.
    PressInTable(*form_, form_->StringGrid2, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form_->StringGrid2->cell(0, 1), "4");
    PressInTable(*form_, form_->StringGrid2, Qt::Key_Delete);
    QVERIFY(form_->StringGrid2->cell(0, 1).isEmpty());
}

void TestExchange::cutCopiesThenClears_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("how");

    // Three tables by three ways of cutting, nine rows. Shift+Delete is the second key for a cut
    // and must not be taken for the plain Delete, which copies nothing.
    for (const char *table : {"A", "B", "X"})
        for (const char *how : {"Ctrl+X", "Shift+Delete", "menu"})
            QTest::addRow("%s in %s", how, table) << table << how;
}

// In A and B a cut is a copy and then a clear, one step to undo; X, which
// the solve fills, gives nothing up: the clipboard stays as it was.
void TestExchange::cutCopiesThenClears()
{
    QFETCH(QString, table);
    QFETCH(QString, how);

    showWindow();
    SetOrder(*form_, "3");
    fill("p");
    TStringGrid *grid = table == "A" ? form_->StringGrid1 : table == "B" ? form_->StringGrid2 : form_->StringGrid3;
    // The first data column gets 1,5, 2,5 and 3,5; only the first two will be selected, so the
    // third shows whether the cut kept to the selection.
    for (int row = 1; row <= 3; ++row)
        grid->setCell(grid->fixedCols(), row, QString::number(row) + ",5");
    form_->exchange()->undoStack().clear();
    const QString before = snapshot();
    // snapshot leaves out X's texts, so they are kept apart for the case where the cut is refused.
    const QString x = Solution(*form_).join('/');
    QGuiApplication::clipboard()->setText("before");
    grid->setSelection(QRect(QPoint(grid->fixedCols(), 1), QPoint(grid->fixedCols(), 2)));

    if (how == "menu")
        rightClick(grid, "Вырезать");
    else if (how == "Ctrl+X")
        PressInTable(*form_, grid, Qt::Key_X, Qt::ControlModifier);
    else
        PressInTable(*form_, grid, Qt::Key_Delete, Qt::ShiftModifier);

    if (table == "X") {
        QCOMPARE(QGuiApplication::clipboard()->text(), "before");
        QCOMPARE(Solution(*form_).join('/'), x);
        QCOMPARE(form_->exchange()->undoStack().count(), 0);
        // The keys say why; the menu does not offer it.
        QCOMPARE(form_->statusLine()->text(),
                 how == "menu" ? QString() : "Из таблицы X вырезать нельзя: её заполняет решение");
        return;
    }
    // The clipboard has to hold the texts from before the clear, which shows that the copy came
    // first.
    QCOMPARE(QGuiApplication::clipboard()->text(), "1,5\n2,5");
    QCOMPARE(grid->cell(grid->fixedCols(), 1), QString());
    QCOMPARE(grid->cell(grid->fixedCols(), 2), QString());
    QCOMPARE(grid->cell(grid->fixedCols(), 3), "3,5");
    QCOMPARE(form_->statusLine()->text(), "Вырезано ячеек: 2");
    QCOMPARE(form_->exchange()->undoStack().count(), 1);
    // The step has a name of its own, so undo reports a cut rather than a clear.
    QCOMPARE(form_->exchange()->undoStack().undoText(), "Вырезание");
    // The undo key goes to the window, which has to be active for its shortcuts to match, whatever
    // the menu did to the activation.
    QVERIFY(ShowActive(*form_));
    QTest::keyClick(form_->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(snapshot(), before);
}

// A right click outside the selection makes its cell current first; inside
// it, the menu acts on the whole selection. On a header it moves nothing.
void TestExchange::rightClickOutsideSelectionMovesToCell()
{
    showWindow();
    SetOrder(*form_, "3");
    TStringGrid *a = form_->StringGrid1;
    for (int row = 1; row <= 3; ++row)
        for (int col = 1; col <= 3; ++col)
            a->setCell(col, row, QString::number(row * 10 + col));
    const QRect block(QPoint(1, 1), QPoint(2, 2));
    a->setSelection(block);

    // (2, 2) is the last cell of the block, so it counts as inside and all four cells are copied.
    rightClick(a, "Копировать", QPoint(2, 2));
    QCOMPARE(a->selection(), block);
    QCOMPARE(QGuiApplication::clipboard()->text(), "11\t12\n21\t22");

    // Row 0 is the header; the menu is opened there and closed again with the selection unchanged.
    rightClick(a, QString(), QPoint(2, 0));
    QCOMPARE(a->selection(), block);

    rightClick(a, "Копировать", QPoint(3, 3));
    QCOMPARE(a->selection(), QRect(QPoint(3, 3), QPoint(3, 3)));
    QCOMPARE(QGuiApplication::clipboard()->text(), "33");
}

void TestExchange::copyGoesAsHtmlToo_data()
{
    QTest::addColumn<QString>("table");
    // Among them are texts that look like markup or entities. Written into HTML without escaping,
    // "<b>2</b>" would come back as a bold 2 and "&amp;" as a bare ampersand. The empty ones must
    // keep their places.
    QTest::addColumn<QStringList>("texts"); // row by row; A's rows of three
    QTest::newRow("A") << "A"
                       << QStringList{"1,5", "<b>2</b>", "", "-3E7", "Ж & «я»", "0.25", "a\"b'c", "", "9"};
    QTest::newRow("B") << "B" << QStringList{"&amp;", "", "-0,0001"};
    QTest::newRow("X") << "X" << QStringList{"0.8000", "-1.23457E19", "INF"};
}

// Beside the text, a table a spreadsheet reads cell by cell: read back by
// Qt's own HTML reader, it holds the same cells in the same places.
void TestExchange::copyGoesAsHtmlToo()
{
    QFETCH(QString, table);
    QFETCH(QStringList, texts);

    SetOrder(*form_, "3");
    TStringGrid *grid = table == "A" ? form_->StringGrid1 : table == "B" ? form_->StringGrid2 : form_->StringGrid3;
    const int cols = table == "A" ? 3 : 1;
    // Text i goes to column i % cols and row i / cols. In A, i = 5 is the third column of row 2,
    // so 0.25 lands in A(3, 2); with one column, each text starts a new row.
    for (int i = 0; i < texts.size(); ++i)
        grid->setCell(grid->fixedCols() + i % cols, 1 + i / cols, texts[i]);
    grid->selectAll();
    PressInTable(*form_, grid, Qt::Key_C, Qt::ControlModifier);

    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data->hasText());
    QVERIFY(data->hasHtml());
    QTextDocument document;
    // Parsing the HTML instead of comparing strings leaves the markup free to change as long as
    // the table in it reads the same.
    document.setHtml(data->html());
    QTextTable *read = nullptr;
    // A table in a QTextDocument is a child frame of the root frame, and the cast picks it out
    // from frames of other kinds.
    for (QTextFrame *frame : document.rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(frame))
            read = t;
    QVERIFY(read);
    QCOMPARE(read->rows(), 3);
    QCOMPARE(read->columns(), cols);
    QStringList cells;
    for (int row = 0; row < read->rows(); ++row) {
        for (int col = 0; col < read->columns(); ++col) {
            const QTextTableCell cell = read->cellAt(row, col);
            QTextCursor cursor = cell.firstCursorPosition();
            // Selects from the start of the cell to its end. KeepAnchor leaves the anchor at the
            // first position; without it the cursor would only move and the selected text would be
            // empty.
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            cells << cursor.selectedText();
        }
    }
    QCOMPARE(cells, texts);
}

// X's 21 digits read back by the number rule to the very values solved; A's
// and B's texts go as they were typed, in both forms.
void TestExchange::fullPrecisionCopyReadsBack()
{
    showWindow();
    SetOrder(*form_, "3");
    // Coefficients and right-hand sides from 1E-19 to 1E20, so the values of X need more digits
    // than a cell shows, and one of them needs an exponent.
    TypeSystem(*form_, {{"3", "1", "0"}, {"1", "7", "2"}, {"0", "2", "1E-19"}}, {"1", "2", "-1E20"});
    form_->Button2->click();
    QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
    // solved.x is indexed from 1 like the table's rows, while the copied lines count from 0, hence
    // lines[i - 1] against solved.x[i].
    const SolveResult &solved = form_->lastSolve();
    TStringGrid *x = form_->StringGrid3;
    // Once the exact answer has landed, X's tooltip holds its fraction too,
    // which the copy must leave out.
    QTRY_VERIFY_WITH_TIMEOUT(x->cellToolTip(0, 1).contains(QStringLiteral("точно: ")), 20000);
    x->selectAll();
    rightClick(x, "Копировать с полной точностью");
    const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
    QCOMPARE(lines.size(), 3);
    for (int i = 1; i <= 3; ++i) {
        const long double back = CoefficientFromText(lines[i - 1].toStdU16String(), u'.');
        // Compared bit for bit, with no tolerance: the copied digits have to give back exactly the
        // long double that was solved.
        QVERIFY2(SameBits(back, solved.x[i]), qPrintable(lines[i - 1]));
        QVERIFY2(lines[i - 1] != x->cell(0, i), qPrintable(lines[i - 1])); // more than the four decimals shown
    }
    // The HTML form must carry the full digits as well, or a program that prefers it would get the
    // rounded ones.
    QVERIFY(QGuiApplication::clipboard()->mimeData()->html().contains(lines[2]));

    TStringGrid *a = form_->StringGrid1;
    a->setCell(2, 2, " 7,50 ");
    a->selectAll();
    PressInTable(*form_, a, Qt::Key_C, Qt::ControlModifier);
    const QString plain = QGuiApplication::clipboard()->text();
    rightClick(a, "Копировать с полной точностью");
    // A's texts have no hidden digits to add, so both copies are the same, the blanks around 7,50
    // included.
    QCOMPARE(QGuiApplication::clipboard()->text(), plain);
    QVERIFY(plain.contains(" 7,50 "));
}

void TestExchange::undoAndRedoEveryChange()
{
    showWindow();
    const QString path = dir_.filePath("undo.tsv");
    {
        // The inner block closes the file, so its bytes are on disk before openFile reads them
        // further down.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("7\t8\n");
    }
    fill("p");
    QStringList states{snapshot()};
    // Called after each change, so states[i] is the form after i undo steps' worth of work and
    // states[0] the form before any.
    const auto step = [&] { states << snapshot(); };

    pasteInto(form_->StringGrid1, 1, 1, "1\t2\t3\t4\n5\t6\t7\t8\n9\t10\t11\t12"); // order 3
    step();
    // Here the rectangle is given as x, y, width and height: column 0, one wide, rows 2 and 3.
    form_->StringGrid2->setSelection(QRect(0, 2, 1, 2));
    PressInTable(*form_, form_->StringGrid2, Qt::Key_Delete);
    step();
    TStringGrid *a = form_->StringGrid1;
    a->setFocus();
    a->setCurrentCell(2, 2);
    // The first digit goes to the table and opens the editor, the second goes to the editor, and
    // Return ends the edit. The two keystrokes together are one step.
    QTest::keyClicks(a, "4");
    QTest::keyClicks(a->editor(), "2");
    Press(a->editor(), Qt::Key_Return);
    QCOMPARE(a->cell(2, 2), "42");
    step();
    QVERIFY(form_->exchange()->openFile(path)); // order 1
    step();
    // The starting state and four changes: a paste, a clear, a typed cell and an opened file. The
    // history must count the same four.
    QCOMPARE(states.size(), 5);
    QCOMPARE(form_->exchange()->undoStack().count(), 4);
    QCOMPARE(Order, 1);

    // Starts at the state before the last change, since the form is already in the last one, and
    // goes down to the state before the first.
    for (int i = states.size() - 2; i >= 0; --i) {
        QTest::keyClick(form_->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(snapshot(), states[i]);
    }
    QCOMPARE(form_->Edit1->text(), "2");
    // The opened file is what the texts are measured against now.
    QVERIFY(!form_->exchange()->undoStack().isClean());
    for (int i = 1; i < states.size(); ++i) {
        // The two redo keys take turns: Ctrl+Y for steps 1 and 3, Ctrl+Shift+Z for 2 and 4.
        QTest::keyClick(form_->windowHandle(), i % 2 ? Qt::Key_Y : Qt::Key_Z,
                        i % 2 ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(snapshot(), states[i]);
    }
    QVERIFY(form_->statusLine()->text().startsWith("Повторено"));
    // Redoing the opening brings the history back to the point marked clean by it, so nothing
    // counts as unsaved.
    QVERIFY(form_->exchange()->undoStack().isClean());
}

void TestExchange::orderChangeUndoneWhole_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("step");
    QTest::newRow("«Изменить порядок»") << "button" << "Изменение порядка";
    QTest::newRow("a whole system pasted") << "paste" << "Вставка";
    QTest::newRow("a file opened") << "open" << "Открытие файла";
}

// However the order changes, it is one step, and undo puts back the order,
// its text and the counts of all three tables; redo brings them again.
void TestExchange::orderChangeUndoneWhole()
{
    QFETCH(QString, how);
    QFETCH(QString, step);

    // Four rows of five cells, so both the paste and the file bring the order to 4.
    const QString system = "1\t0\t0\t0\t1\n0\t1\t0\t0\t2\n0\t0\t1\t0\t3\n0\t0\t0\t1\t4\n";
    const QString before = snapshot();
    // Fixes the starting point: order 2 with its header row and column gives counts of 3. If the
    // default order changed, the comparisons below would mean something else.
    QVERIFY(before.startsWith("order 2, edit '2', 3x3, B 3 rows, X 3 rows"));
    if (how == "button") {
        SetOrder(*form_, "4");
    } else if (how == "paste") {
        pasteInto(form_->StringGrid1, 1, 1, system);
    } else {
        const QString path = dir_.filePath("order4.tsv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(system.toUtf8());
        // Closed by hand because the file object is still in scope when openFile reads the path,
        // and the bytes may be buffered until then.
        file.close();
        QVERIFY(form_->exchange()->openFile(path));
    }
    const QString after = snapshot();
    QVERIFY2(after.startsWith("order 4, edit '4', 5x5, B 5 rows, X 5 rows"), qPrintable(after));
    QCOMPARE(form_->exchange()->undoStack().count(), 1);
    QCOMPARE(form_->exchange()->undoStack().undoText(), step);

    // Called directly and not by key, so this test needs no shown or active window.
    form_->exchange()->undo();
    QCOMPARE(snapshot(), before);
    QCOMPARE(form_->statusLine()->text(), "Отменено: " + step);
    form_->exchange()->redo();
    QCOMPARE(snapshot(), after);
    QCOMPARE(form_->statusLine()->text(), "Повторено: " + step);

    // The same order again changes nothing and is no step.
    SetOrder(*form_, "4");
    // The count alone would not catch a useless step that replaced another, so the snapshot is
    // compared with it.
    QCOMPARE(form_->exchange()->undoStack().count(), 1);
    QCOMPARE(snapshot(), after);
}

void TestExchange::editorKeepsItsOwnUndo()
{
    showWindow();
    TStringGrid *a = form_->StringGrid1;
    pasteInto(a, 1, 1, "1\t2\t3\n4\t5\t6");
    a->setFocus();
    a->setCurrentCell(1, 1);
    Press(a, Qt::Key_F2);
    QTest::keyClicks(a->editor(), "9");
    // F2 puts the caret after the text, so the 9 is added to the 1 and the cell follows.
    QCOMPARE(a->cell(1, 1), "19");
    // Ctrl+Z through the window's shortcut machinery: the line edit takes it.
    QTest::keyClick(form_->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    // Only the typed 9 is taken back. Had the table's undo run instead, the paste would be gone
    // and B's second cell would no longer read 6.
    QCOMPARE(a->cell(1, 1), "1");
    QVERIFY(a->isEditorOpen());
    QCOMPARE(form_->exchange()->undoStack().count(), 1);
    QCOMPARE(form_->StringGrid2->cell(0, 2), "6");

    // An edit that ends on the text it began with records nothing; one that changes it, one step.
    Press(a->editor(), Qt::Key_Return);
    QCOMPARE(form_->exchange()->undoStack().count(), 1);
    Press(a, Qt::Key_8);
    // Down ends the edit just as Return does, and it is the end of the edit that records the step.
    Press(a->editor(), Qt::Key_Down);
    QCOMPARE(form_->exchange()->undoStack().count(), 2);
    QTest::keyClick(form_->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    // The first undo takes back the 8 and the second the paste, which leaves the cell as empty as
    // the test found it.
    QCOMPARE(a->cell(1, 1), "1");
    QTest::keyClick(form_->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(a->cell(1, 1).isEmpty());
}

void TestExchange::saveThenOpenRoundTrips()
{
    SetOrder(*form_, "3");
    // Picked to go wrong in a careless format: blanks around a number, blanks alone, an empty
    // cell, a decimal comma, and a semicolon or blank inside a text. Row i, column j is a[(i - 1)
    // * 3 + j - 1], so row 2, column 3 is "4;5".
    const QStringList a{" 1 ", "2,5", "", "-3.25", "   ", "4;5", "x y", "7", "1e3"};
    const QStringList b{"0", " ; ", "-1,5"};
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j)
            form_->StringGrid1->setCell(j, i, a[(i - 1) * 3 + j - 1]);
        form_->StringGrid2->setCell(0, i, b[i - 1]);
    }
    form_->StringGrid1->setCell(2, 1, "2,5"); // as if typed
    const QString before = snapshot();
    dialogs_->savePath = dir_.filePath("round.tsv");
    QVERIFY(form_->exchange()->save());
    // One line for each row, A's cells and then B's, separated by tabs, with a line feed after the
    // last row too. The texts go in unchanged, so the empty A(3, 1) shows as two tabs in a row.
    QCOMPARE(FileBytes(dialogs_->savePath), QByteArray(" 1 \t2,5\t\t0\n-3.25\t   \t4;5\t ; \nx y\t7\t1e3\t-1,5\n"));
    QCOMPARE(form_->statusLine()->text(), "Сохранён файл «round.tsv», порядок 3");
    QVERIFY(form_->exchange()->undoStack().isClean());

    // A fresh form at the starting order, so that what is compared later can only have come from
    // the file. The scripted dialogs are new as well, which is why openPath is set after init.
    cleanup();
    init();
    dialogs_->openPath = dir_.filePath("round.tsv");
    showWindow();
    QTest::keyClick(form_->windowHandle(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(snapshot(), before);
    QCOMPARE(form_->statusLine()->text(), "Открыт файл «round.tsv», порядок 3");
    QVERIFY(form_->exchange()->undoStack().isClean());
    QVERIFY(dialogs_->problems.isEmpty());

    // Saving over the file replaces it whole.
    SetOrder(*form_, "1");
    form_->StringGrid1->setCell(1, 1, "5");
    QTest::keyClick(form_->windowHandle(), Qt::Key_S, Qt::ControlModifier);
    // The earlier three lines are longer than this one, so a write over the old bytes without
    // cutting them off would leave a tail. The 0 is what the file had put into B's first cell.
    QCOMPARE(FileBytes(dialogs_->openPath), QByteArray("5\t0\n"));
}

void TestExchange::failedSaveKeepsEverything_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("problem");

    // The target is a file that already holds a system, so a write straight into it would have
    // destroyed the old text by the time it failed.
    QTest::newRow("a write that fails part of the way")
        << "good.tsv" << "Не удаётся сохранить файл «good.tsv»: файл больше разрешённого размера";
    QTest::newRow("a folder that does not exist")
        << "missing/good.tsv" << "Не удаётся сохранить файл «good.tsv»: папка «<dir>/missing» не существует";
}

// Over a file that holds a system, with edits the user would lose: the file
// stays byte for byte, the edits stay unsaved, and closing does not go on.
void TestExchange::failedSaveKeepsEverything()
{
    QFETCH(QString, target);
    QFETCH(QString, problem);

    showWindow();
    // A folder of its own, because the list of its entries is compared before and after.
    const QTemporaryDir dir;
    const QByteArray old = "7\t8\n";
    {
        QFile file(dir.filePath("good.tsv"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    }
    // The folder's path is known only at run time, so the expected text carries a placeholder that
    // is filled in here.
    problem.replace("<dir>", dir.path());
    pasteInto(form_->StringGrid1, 1, 1, "1\t2\t3\n4\t5\t6");
    const QString before = snapshot();
    // Compared again at the end, to show that a failed save leaves no temporary file behind.
    const QStringList entries = FolderEntries(dir.path());
    dialogs_->savePath = dir.filePath(target);
    dialogs_->closeAnswer = SystemDialogs::CloseAnswer::Save;

    // Both start as true, the opposite of what is expected. They carry the results out of the
    // block, so that most checks run when the limit is no longer in scope.
    bool saved = true, closed = true;
    {
        // The new text is longer: its write is cut off after the first bytes.
        const FileSizeLimit limit(old.size());
        QVERIFY(limit.ok());
        saved = form_->exchange()->save();
        // Closing finds the edits unsaved, gets the answer Save and runs into the same failure,
        // which must stop the close.
        closed = form_->close();
    }
    QVERIFY(!saved);
    QVERIFY(!closed);
    QVERIFY(form_->isVisible());
    // Once from the save and once from the close, with the same words.
    QCOMPARE(dialogs_->problems, QStringList({problem, problem}));
    QCOMPARE(form_->statusLine()->text(), problem);
    QVERIFY(form_->statusLine()->isWarning());
    QVERIFY(!form_->exchange()->undoStack().isClean());
    // A path that could not be written is not taken as the file the form belongs to, so the next
    // save does not go there without asking.
    QVERIFY(form_->exchange()->fileName().isEmpty());
    QCOMPARE(snapshot(), before);
    QCOMPARE(FileBytes(dir.filePath("good.tsv")), old);
    QCOMPARE(FolderEntries(dir.path()), entries);
}

void TestExchange::trailingEmptyLinesGiveTheSameX_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("ending");

    // Two ways in by three endings, six rows, since a file and the clipboard must treat the line
    // breaks at the end alike.
    for (const QString way : {"file", "paste"}) {
        QTest::addRow("%s, one line feed", qPrintable(way)) << way << "\n";
        QTest::addRow("%s, empty lines", qPrintable(way)) << way << "\n\n\n";
        QTest::addRow("%s, empty CRLF lines", qPrintable(way)) << way << "\r\n\r\n\r\n";
    }
}

// The same system of order 3, with and without empty lines after it, comes
// in at order 2 and solves to the same X.
void TestExchange::trailingEmptyLinesGiveTheSameX()
{
    QFETCH(QString, way);
    QFETCH(QString, ending);

    const QString system = "4\t1\t0\t6\n1\t4\t1\t12\n0\t1\t4\t14";
    QStringList solutions;
    // The plain text first and then the one with the ending, each on a new form at order 2, so the
    // second run cannot profit from what the first left in the tables.
    for (const QString &text : {system, system + ending}) {
        cleanup();
        init();
        if (way == "file") {
            const QString path = dir_.filePath("trailing.tsv");
            // An empty string is the sign of success; otherwise it would be the reason, which the
            // comparison then prints.
            QCOMPARE(WriteFileAtomically(path, text.toUtf8()), QString());
            QVERIFY(form_->exchange()->openFile(path));
        } else {
            pasteInto(form_->StringGrid1, 1, 1, text);
        }
        QCOMPARE(Order, 3);
        form_->Button2->click();
        QVERIFY2(reports_.isEmpty(), qPrintable(reports_.join('\n')));
        solutions << Solution(*form_).join(' ');
    }
    // Two blank solutions would be equal as well, so the first has to hold something. The system's
    // answer is 1, 2, 3.
    QVERIFY(!solutions[0].trimmed().isEmpty());
    QCOMPARE(solutions[1], solutions[0]);
}

void TestExchange::badFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");

    QTest::newRow("not UTF-8") << QByteArray("1\t2\n3\t\xff\n") << "Файл «bad.tsv» не в кодировке UTF-8: ошибка в строке 2.";
    QTest::newRow("over 1 MiB") << QByteArray((1 << 20) + 1, ' ') << "Файл «bad.tsv» слишком велик: СЛАУ занимает не больше 1 МиБ.";
    QTest::newRow("no rows") << QByteArray() << "В файле «bad.tsv» нет ни одной строки.";
    // 31 rows of 32 cells is a proper n by n+1 shape, so only the limit of 30 can be the reason
    // for the refusal.
    QByteArray many;
    for (int i = 0; i < 31; ++i)
        many += QByteArray("1\t").repeated(31) + "1\n";
    QTest::newRow("31 rows") << many << "В файле «bad.tsv» строк больше 30: СЛАУ может иметь порядок не больше 30.";
    QTest::newRow("short row") << QByteArray("1\t2\t3\n4\t5\n") << "Файл «bad.tsv», строка 2: ячеек 2, а нужно 3.";
    // Names in angle brackets are markers for the test, which makes the named kind of file, or
    // none, instead of writing them as content.
    QTest::newRow("missing") << QByteArray("<missing>") << "Не удаётся прочитать файл «bad.tsv»: такого файла нет";
    // Refused before anything is read, so that nothing waits for a writer or reads without end.
    QTest::newRow("a folder") << QByteArray("<directory>") << "Файл «bad.tsv»: это не обычный файл, а папка.";
    QTest::newRow("a FIFO") << QByteArray("<fifo>") << "Файл «bad.tsv»: это не обычный файл, а именованный канал.";
    QTest::newRow("an endless device") << QByteArray("<zero>") << "Файл «bad.tsv»: это не обычный файл, а устройство.";
    QTest::newRow("a socket") << QByteArray("<socket>") << "Файл «bad.tsv»: это не обычный файл, а сокет.";
}

void TestExchange::badFileChangesNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);

    const QTemporaryDir dir;
    const QString path = dir.filePath("bad.tsv");
    // Declared outside the branches so that the socket still exists when openFile meets it.
    std::unique_ptr<SocketFile> socket;
    if (bytes == "<directory>") {
        QVERIFY(QDir(dir.path()).mkdir("bad.tsv"));
    } else if (bytes == "<fifo>") {
        QVERIFY(MakeFifo(path));
    } else if (bytes == "<zero>") {
        // A link, so that the path still ends in bad.tsv as the message expects while opening it
        // would lead to the device.
        QVERIFY(QFile::link("/dev/zero", path));
    } else if (bytes == "<socket>") {
        socket = std::make_unique<SocketFile>(path);
        QVERIFY(socket->ok());
    } else if (bytes != "<missing>") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    SetOrder(*form_, "3");
    fill("p");
    // One cell differs from the rest, so a table refilled with the same text everywhere would not
    // pass as untouched.
    form_->StringGrid1->setCell(1, 1, "typed");
    form_->exchange()->undoStack().clear(); // the order set up is not the file's step
    const QString before = snapshot();

    // An open that waits for a writer is let go after a while, and fails the test.
    std::atomic<bool> done = false, waited = false;
    std::thread watchdog([&] {
        // A hundred waits of 100 milliseconds give the open ten seconds. It looks at done before
        // each wait, so a quick answer costs at most about a tenth of a second.
        for (int tenths = 0; tenths < 100 && !done; ++tenths)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!done && bytes == "<fifo>") {
            waited = true;
            // Opening a FIFO for reading waits until somebody opens it for writing, so this frees
            // a stuck reader, and the close then gives it the end of the file. O_NONBLOCK makes
            // this open fail at once when there is no reader, instead of hanging the watchdog too.
            const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                ::close(writer);
        }
    });
    const bool opened = form_->exchange()->openFile(path);
    done = true;
    // Joined before the first check, since a failing QVERIFY returns from the function and
    // destroying a thread that is still joinable ends the program.
    watchdog.join();
    QVERIFY(!waited);
    QVERIFY(!opened);
    QCOMPARE(snapshot(), before);
    QCOMPARE(dialogs_->problems.size(), 1);
    // Only the beginning is compared, which leaves room for words after it; the status line must
    // repeat the box's text whole.
    QVERIFY2(dialogs_->problems[0].startsWith(problem), qPrintable(dialogs_->problems[0]));
    QCOMPARE(form_->exchange()->undoStack().count(), 0);
    QCOMPARE(form_->statusLine()->text(), dialogs_->problems[0]);
}

void TestExchange::droppedFileOpens()
{
    showWindow();
    const QString path = dir_.filePath("dropped.tsv");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("1 2 3\n4 5 6\n");
    }
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // Both forms are offered, as file managers commonly do. Without the text, the edit box would
    // have nothing to take and the second round would prove little.
    data.setText(path);
    // Through the window, as the window system delivers a drag: once over an
    // empty part of the window, once over the edit box, which takes dropped text.
    const QPoint edit = form_->Edit1->mapTo(form_.get(), form_->Edit1->rect().center());
    for (const QPoint &at : {QPoint(790, 20), edit}) {
        // The enter event goes first and has to be accepted, as in a real drag, where a drop
        // follows only where the enter was welcome.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form_->windowHandle(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form_->windowHandle(), &drop);
        QVERIFY(drop.isAccepted());
    }
    QCOMPARE(Layout(form_->StringGrid1, 1, 2, 2), "1|2/4|5");
    QCOMPARE(Layout(form_->StringGrid2, 0, 1, 2), "3/6");
    QCOMPARE(form_->Edit1->text(), "2"); // the edit box did not take the path as text
    QCOMPARE(form_->exchange()->undoStack().count(), 1); // the second drop changed no text
}

void TestExchange::closing_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<SystemDialogs::CloseAnswer>("answer");
    QTest::addColumn<QString>("savePath");
    // Whether the question came up is kept apart from whether the window closed: a clean close and
    // one answered with Discard both close, but only the second asks.
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closes");

    using A = SystemDialogs::CloseAnswer;
    const QString ok = "saved.tsv";
    // Cancel is the answer wherever no question is expected, so an unexpected one would keep the
    // window open and fail the row twice over.
    QTest::newRow("nothing typed") << "none" << A::Cancel << ok << false << true;
    QTest::newRow("new order") << "order" << A::Cancel << ok << true << false;
    QTest::newRow("new order, undone") << "order undone" << A::Cancel << ok << false << true;
    QTest::newRow("same order again") << "same order" << A::Cancel << ok << false << true;
    QTest::newRow("change undone") << "undone" << A::Cancel << ok << false << true;
    QTest::newRow("change saved") << "saved" << A::Cancel << ok << false << true;
    // Typed text counts as unsaved while its editor is still open, before it has become an undo
    // step.
    QTest::newRow("open editor counts") << "editing" << A::Cancel << ok << true << false;
    QTest::newRow("don't save") << "paste" << A::Discard << ok << true << true;
    QTest::newRow("cancel") << "paste" << A::Cancel << ok << true << false;
    QTest::newRow("save") << "paste" << A::Save << ok << true << true;
    // An empty path stands for a save dialog given up, which must also stop the close.
    QTest::newRow("save cancelled") << "paste" << A::Save << "" << true << false;
    QTest::newRow("save fails") << "paste" << A::Save << "missing/dir/saved.tsv" << true << false;
}

void TestExchange::closing()
{
    QFETCH(QString, change);
    QFETCH(SystemDialogs::CloseAnswer, answer);
    QFETCH(QString, savePath);
    QFETCH(bool, asked);
    QFETCH(bool, closes);

    showWindow();
    const QTemporaryDir dir;
    dialogs_->closeAnswer = answer;
    // An empty savePath alone would mean taking the suggested name, so the cancelled dialog needs
    // its own flag.
    dialogs_->saveCancelled = savePath.isEmpty();
    dialogs_->savePath = savePath.isEmpty() ? QString() : dir.filePath(savePath);
    // Matches "order" and "order undone"; "same order" begins otherwise and has its own branch.
    // What is left besides "none" and "editing" starts with a paste.
    if (change.startsWith("order"))
        SetOrder(*form_, "3");
    else if (change == "same order")
        SetOrder(*form_, "2");
    else if (change != "none" && change != "editing")
        pasteInto(form_->StringGrid1, 1, 1, "1\t2\t3\n4\t5\t6");
    if (change == "order undone")
        form_->exchange()->undo();
    if (change == "undone")
        form_->exchange()->undo();
    if (change == "saved")
        QVERIFY(form_->exchange()->saveFile(dir.filePath("early.tsv")));
    if (change == "editing") {
        form_->StringGrid1->setFocus();
        Press(form_->StringGrid1, Qt::Key_5);
        QVERIFY(form_->StringGrid1->isEditorOpen());
    }
    const QString before = snapshot();

    // close() returns false when the window refuses, and isVisible below confirms it on the window
    // itself.
    QCOMPARE(form_->close(), closes);
    QCOMPARE(dialogs_->closeQuestions, asked ? 1 : 0);
    QCOMPARE(form_->isVisible(), !closes);
    QCOMPARE(snapshot(), before);
    // The file exists exactly when the close went through. With the dialog given up the path is
    // empty, for which exists is false, and in a missing folder nothing could be written.
    if (answer == SystemDialogs::CloseAnswer::Save && asked)
        QCOMPARE(QFile::exists(dialogs_->savePath), closes);
    if (savePath.contains("missing") && asked)
        QCOMPARE(dialogs_->problems.size(), 1);
}

void TestExchange::statusLineSitsBelowTheButtons()
{
    showWindow();
    StatusLine *line = form_->statusLine();
    const QRect bounds = line->geometry();
    // 528 * 28 / 29 is 509.8, so the top is 510, and 729 * 28 / 29 is 703.9, so the width is 704.
    // QRect includes its corners: from 8 that ends at 711, and 28 pixels from 510 end at 537.
    QCOMPARE(bounds, QRect(QPoint(8, 510), QPoint(711, 537))); // (8, 528, 729, 29) scaled by 28/29
    QVERIFY(bounds.top() > form_->Button2->geometry().bottom());
    // A line that only shows text must not take the focus from the tables, whose keys follow it.
    QCOMPARE(line->focusPolicy(), Qt::NoFocus);
    // Inside the client area at 96 pixels per inch: nothing scrolls, nothing
    // widens; «Ход решения» right of «Изменить порядок» is the widest extent.
    QWidget *client = form_->clientArea();
    QCOMPARE(bounds.right(), form_->StringGrid3->geometry().right());
    // right() is the last pixel inside, so the width that reaches it is one more.
    QCOMPARE(client->width(), form_->Button3->geometry().right() + 1);
    QVERIFY(client->width() <= form_->width());
    QVERIFY(client->height() <= form_->height());
    QVERIFY(!form_->findChild<QScrollArea *>()->verticalScrollBar()->isVisible());
    QVERIFY(!form_->findChild<QScrollArea *>()->horizontalScrollBar()->isVisible());
    QCOMPARE(form_->frameGeometry().size(), QSize(812, 612));

    line->showWarning("w");
    QCOMPARE(line->palette().color(QPalette::WindowText), StatusLine::WarningColor());
    line->showMessage("m");
    // A plain message has to bring back the form's own colour, or each message after a warning
    // would look like one.
    QCOMPARE(line->palette().color(QPalette::WindowText), form_->palette().color(QPalette::WindowText));
    QCOMPARE(line->text(), "m");
}

void TestExchange::statusLineForgetsActions_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("change");

    const QStringList changes{"typed cell", "new order", "paste", "clear"};
    const QList<std::pair<QString, QString>> actions{
        {"paste", "Вставлено ячеек: 1"},
        {"clear", "Очищено ячеек: 1"},
        {"undo", "Отменено: Очистка"},
        {"redo", "Повторено: Очистка"},
        {"save", "Сохранён файл «kept.tsv», порядок 2"},
        {"open", "Открыт файл «kept.tsv», порядок 2"},
        {"refused paste", "В таблицу X вставить нельзя: её заполняет решение"},
    };
    // Seven actions by four changes, 28 rows, each with the message the action leaves and the
    // change that has to replace it.
    for (const auto &[action, message] : actions)
        for (const QString &change : changes)
            QTest::addRow("%s, then %s", qPrintable(action), qPrintable(change)) << action << message << change;
}

// A message about an action is news until the tables change again; a change
// that reports itself puts its own message in its place.
void TestExchange::statusLineForgetsActions()
{
    QFETCH(QString, action);
    QFETCH(QString, message);
    QFETCH(QString, change);

    showWindow();
    TStringGrid *a = form_->StringGrid1;
    const QString path = dir_.filePath("kept.tsv");
    QCOMPARE(WriteFileAtomically(path, "1\t2\t3\n4\t5\t6\n"), QString());
    a->setCell(1, 1, "1");
    // A single text in the cell that "clear" deletes, so its message says 1; the other text in A
    // stays for the later changes to work on.
    a->setCell(2, 2, "8");
    if (action == "paste") {
        pasteInto(form_->StringGrid2, 0, 1, "9");
    } else if (action == "clear" || action == "undo" || action == "redo") {
        // Undo and redo need something to act on, so both begin with the clear. Redo goes through
        // the undo first, which is why the two conditions below are not exclusive.
        a->setCurrentCell(2, 2);
        PressInTable(*form_, a, Qt::Key_Delete);
        if (action != "clear")
            QTest::keyClick(form_->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
        if (action == "redo")
            QTest::keyClick(form_->windowHandle(), Qt::Key_Y, Qt::ControlModifier);
    } else if (action == "save") {
        dialogs_->savePath = path;
        QVERIFY(form_->exchange()->save());
    } else if (action == "open") {
        QVERIFY(form_->exchange()->openFile(path));
    } else {
        pasteInto(form_->StringGrid3, 0, 1, "9");
    }
    QCOMPARE(form_->statusLine()->text(), message);

    // Stays empty for the changes that say nothing about themselves, typing a cell and a new
    // order; the other two set their own message.
    QString after;
    if (change == "typed cell") {
        a->setCurrentCell(1, 1);
        a->setFocus();
        QTest::keyClicks(a, "7");
        QVERIFY(a->isEditorOpen());
        QCOMPARE(form_->statusLine()->text(), QString()); // at the first keystroke
        Press(a->editor(), Qt::Key_Return);
    } else if (change == "new order") {
        SetOrder(*form_, "3");
    } else if (change == "paste") {
        pasteInto(a, 1, 2, "6");
        after = "Вставлено ячеек: 1";
    } else {
        const QRect all(QPoint(1, 1), QPoint(2, 2));
        // The clear counts the cells that hold text, not those selected, and how many do depends
        // on the action before: one after "clear", two after "undo", four after "open". It is
        // counted before the key empties them.
        const qsizetype filled = a->filledCells(all).size();
        QVERIFY(filled > 0);
        a->setSelection(all);
        PressInTable(*form_, a, Qt::Key_Delete);
        after = QStringLiteral("Очищено ячеек: %1").arg(filled);
    }
    QCOMPARE(form_->statusLine()->text(), after);
    QCOMPARE(form_->statusLine()->isWarning(), false);
}

// The line after a solve tells what the shown X is worth: it stays while X
// answers the tables, whatever else changes, and goes when X goes stale.
void TestExchange::checkLineOutlastsChanges()
{
    TypeSystem(*form_, {{"2", "1"}, {"1", "3"}}, {"3", "5"});
    form_->Button2->click();
    const QString check = form_->statusLine()->text();
    QVERIFY2(check.startsWith("Обусловленность"), qPrintable(check));

    // A text beyond the order, as an earlier, larger order leaves it.
    form_->StringGrid1->setCell(3, 3, "9");
    SetOrder(*form_, "2");
    QCOMPARE(form_->statusLine()->text(), check);

    form_->StringGrid2->setCell(0, 1, "4");
    // The right-hand side changed from 3 to 4, so the X on show no longer answers the tables.
    QCOMPARE(form_->statusLine()->text(), "Решение устарело");
    form_->StringGrid2->setCell(0, 1, "3");
    // Typing the old value back restores the line without a new solve, so going stale is not
    // final: what counts is whether the tables again hold the system that was solved.
    QCOMPARE(form_->statusLine()->text(), check);
}

int main(int argc, char *argv[])
{
    return RunWindowSuite<TestExchange>(argc, argv);
}

#include "test_exchange.moc"
