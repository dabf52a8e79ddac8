/*
 * Drives a TStringGrid through its public calls and through simulated keys and mouse events, then
 * compares counts, texts, sizes, scroll positions and painted pixels with worked-out values. The
 * helpers at the top put the grid in an active window between two line edits, send keys to the
 * focused widget and turn cell indexes into viewport pixels. Tests that need input or a live
 * window start from shownWindow(), while the others use a bare grid. Tests with several cases take
 * them as rows from the matching _data function.
 */
#include "StringGrid.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <climits>
#include <memory>

namespace {

// A window with a line edit before and after the grid, which notes the keys
// that reach it.
class GridWindow : public QWidget {
public:
    // The three widgets stack without gaps, 30 + 337 + 30 = 397 pixels high. At the default sizes
    // the grid's 5 columns take 5 * 65 - 1 = 324 of its 441 pixels, so a fresh grid has nothing to
    // scroll until a test adds or enlarges cells.
    GridWindow()
    {
        before->setGeometry(0, 0, 441, 30);
        grid->setGeometry(0, 30, 441, 337);
        after->setGeometry(0, 367, 441, 30);
        resize(441, 397);
    }

    // Qt's default tab order follows the order in which widgets are created, so these three fields
    // must stay in this order for Tab to lead from before to the grid and on to after. The window
    // is their parent and deletes them.
    QLineEdit *before = new QLineEdit(this);
    TStringGrid *grid = new TStringGrid(this);
    QLineEdit *after = new QLineEdit(this);
    QList<int> keysReached;

protected:
    // Receives the keys that the focused child left unaccepted, since Qt passes an ignored key
    // event on to the parent. Releases are not recorded, so one key click adds one entry.
    void keyPressEvent(QKeyEvent *event) override { keysReached.append(event->key()); }
};

// Gives a window that is active and whose grid has the focus, or null when activation times out.
// Callers check the pointer with QVERIFY before using it; type() and press() depend on the focus
// set here.
std::unique_ptr<GridWindow> shownWindow()
{
    auto window = std::make_unique<GridWindow>();
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    window->grid->setFocus();
    return window;
}

// Keys go where a user's would: to whichever widget has the focus.
void type(const QString &text)
{
    // The focus is looked up again for each character, because the first one may open an editor
    // that takes the focus and must get the rest. The text has to be Latin-1, as toLatin1() gives
    // 0 for other characters.
    for (QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// Where a shown cell is: every cell is its size plus a one-pixel line.
QPoint cellCenter(const TStringGrid &grid, int col, int row)
{
    // Fixed cells keep their own slot, while a scrolled cell counts from the first one in view:
    // with 1 fixed column and leftCol 8, column 10 lies in slot 1 + 10 - 8 = 3, and its centre is
    // at 3 * 65 + 32 = 227. This holds while the cells have the default size.
    const auto center = [](int index, int fixed, int first, int size) {
        const int slot = index < fixed ? index : fixed + index - first;
        return slot * (size + 1) + size / 2;
    };
    return {center(col, grid.fixedCols(), grid.leftCol(), grid.defaultColWidth()),
            center(row, grid.fixedRows(), grid.topRow(), grid.defaultRowHeight())};
}

// The pixel line right of a column in the first header row, all columns at
// the default width and none scrolled.
QPoint boundaryPoint(const TStringGrid &grid, int col)
{
    // With 64-pixel columns the line of column 1 is at 2 * 65 - 1 = 129.
    return {(col + 1) * (grid.defaultColWidth() + 1) - 1, grid.defaultRowHeight() / 2};
}

using CellTexts = QList<QPair<QPoint, QString>>;

// The narrowest a column may be made: one digit between the text margins.
int narrowest(const TStringGrid &grid)
{
    return 2 * 2 + grid.fontMetrics().horizontalAdvance(QLatin1Char('0'));
}

// Tells whether count cells of one size fit into extent pixels. The line after the last cell may
// fall outside, hence the - 1: 5 columns of 64 need 324 pixels, not 325. The product is made in 64
// bits so that a large count cannot overflow an int.
bool allCellsFit(int count, int size, int extent)
{
    return qint64(count) * (size + 1) - 1 <= extent;
}

// The leftmost pixel column inside the band that is not background.
int firstInkColumn(const QImage &image, const QRect &band, QRgb background)
{
    // Going column by column makes the first hit the leftmost one, whatever its height in the
    // band. A blank band gives -1, which callers use to state that nothing was drawn.
    for (int x = band.left(); x <= band.right(); ++x)
        for (int y = band.top(); y <= band.bottom(); ++y)
            if (image.pixel(x, y) != background)
                return x;
    return -1;
}

} // namespace

// Qt Test finds the tests through the private slots: it calls them in the order of declaration
// and, where a slot of the same name with _data exists, runs the test once for each row. A new
// test has to be declared here to run. Each test builds its own grid, so none depends on what
// another left behind.
class TestStringGrid : public QObject {
    Q_OBJECT

private slots:
    void freshGrid();
    void countRules_data();
    void countRules();
    void fixedCountsAreNotRaisedAgain();
    void fixedCountsClampBelowCount_data();
    void fixedCountsClampBelowCount();
    void textsOutliveShrinking();
    void shrinkingClampsCurrentCell();
    void writtenCellIsRepainted();

    void editingKeys_data();
    void editingKeys();
    void clickOnCurrentCellEditsWholeText();
    void readOnlyGridPassesKeysOn_data();
    void readOnlyGridPassesKeysOn();
    void tabLeavesGrid_data();
    void tabLeavesGrid();

    void navigationStaysOffFixedCells_data();
    void navigationStaysOffFixedCells();
    void pageDownTurnsOnePage();
    void shiftAndDragExtendSelection();

    void scrollBarsOnlyWhenCellsDoNotFit_data();
    void scrollBarsOnlyWhenCellsDoNotFit();
    void headersStayWhileScrolled();
    void textKeepsLeadingSpaces();
    void longTextIsClippedToItsCell();
    void hugeGrid();

    void headerBoundaryDragSizesColumn_data();
    void headerBoundaryDragSizesColumn();
    void dragFollowsThePointerAsTheViewScrolls_data();
    void dragFollowsThePointerAsTheViewScrolls();
    void sizingCursorOnlyOverHeaderBoundaries();
    void doubleClickFitsLongestText_data();
    void doubleClickFitsLongestText();
};

void TestStringGrid::freshGrid()
{
    const TStringGrid grid;
    QCOMPARE(grid.colCount(), 5);
    QCOMPARE(grid.rowCount(), 5);
    QCOMPARE(grid.fixedCols(), 1);
    QCOMPARE(grid.fixedRows(), 1);
    QCOMPARE(grid.defaultColWidth(), 64);
    QCOMPARE(grid.defaultRowHeight(), 24);
    QVERIFY(!grid.editingEnabled());
    QCOMPARE(grid.col(), 1);
    QCOMPARE(grid.row(), 1);
    QCOMPARE(grid.selection(), QRect(1, 1, 1, 1));
}

// The total is at least 1, and the fixed count is cut to stay below it: 3 fixed with a total of 2
// leave 1 fixed, and a total of 1 leaves 0. That way at least one ordinary cell remains to be the
// current one.
void TestStringGrid::countRules_data()
{
    QTest::addColumn<int>("fixed");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("expectedCount");
    QTest::addColumn<int>("expectedFixed");
    QTest::newRow("zero") << 1 << 0 << 1 << 0;
    QTest::newRow("negative") << 1 << -7 << 1 << 0;
    QTest::newRow("wrapped past INT_MAX") << 1 << INT_MIN << 1 << 0;
    QTest::newRow("one with one fixed") << 1 << 1 << 1 << 0;
    QTest::newRow("equal to fixed") << 3 << 3 << 3 << 2;
    QTest::newRow("below fixed") << 3 << 2 << 2 << 1;
    QTest::newRow("above fixed") << 1 << 7 << 7 << 1;
    QTest::newRow("INT_MAX") << 1 << INT_MAX << INT_MAX << 1;
}

void TestStringGrid::countRules()
{
    QFETCH(int, fixed);
    QFETCH(int, count);
    QFETCH(int, expectedCount);
    QFETCH(int, expectedFixed);
    TStringGrid grid;
    // The fixed counts go in while the fresh grid still has 5 rows and columns, so 3 is accepted
    // as it is and the later change of the totals does the cutting.
    grid.setFixedCols(fixed);
    grid.setFixedRows(fixed);

    grid.setColCount(count);
    grid.setRowCount(count);

    QCOMPARE(grid.colCount(), expectedCount);
    QCOMPARE(grid.rowCount(), expectedCount);
    QCOMPARE(grid.fixedCols(), expectedFixed);
    QCOMPARE(grid.fixedRows(), expectedFixed);
    QVERIFY(grid.col() >= grid.fixedCols() && grid.col() < grid.colCount());
    QVERIFY(grid.row() >= grid.fixedRows() && grid.row() < grid.rowCount());
}

// Cutting the total to 1 lowers the fixed count to 0, and raising it to 4 does not bring the old
// value back. Cell (0, 0) can then be reached by keys and edited.
void TestStringGrid::fixedCountsAreNotRaisedAgain()
{
    auto window = shownWindow();
    QVERIFY(window);
    TStringGrid &grid = *window->grid;
    grid.setEditingEnabled(true);
    grid.setColCount(1);
    grid.setRowCount(1);
    grid.setColCount(4);
    grid.setRowCount(4);
    QCOMPARE(grid.fixedCols(), 0);
    QCOMPARE(grid.fixedRows(), 0);

    // The former header cells are ordinary cells now.
    press(Qt::Key_Up);
    press(Qt::Key_Left);
    QCOMPARE(grid.col(), 0);
    QCOMPARE(grid.row(), 0);
    type("8");
    QCOMPARE(grid.cell(0, 0), "8");
}

// Here the total stays 3 and the fixed count is forced into 0 to 2: 9 and 3 become 2, and -1
// becomes 0.
void TestStringGrid::fixedCountsClampBelowCount_data()
{
    QTest::addColumn<int>("fixed");
    QTest::addColumn<int>("expectedFixed");
    QTest::newRow("beyond count") << 9 << 2;
    QTest::newRow("equal to count") << 3 << 2;
    QTest::newRow("inside") << 2 << 2;
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("negative") << -1 << 0;
}

void TestStringGrid::fixedCountsClampBelowCount()
{
    QFETCH(int, fixed);
    QFETCH(int, expectedFixed);
    TStringGrid grid;
    grid.setColCount(3);
    grid.setRowCount(3);

    grid.setFixedCols(fixed);
    grid.setFixedRows(fixed);

    QCOMPARE(grid.fixedCols(), expectedFixed);
    QCOMPARE(grid.fixedRows(), expectedFixed);
    // Raising the fixed count from 1 to 2 covers the current cell (1, 1), which then has to move
    // out of the fixed area.
    QVERIFY(grid.col() >= expectedFixed);
    QVERIFY(grid.row() >= expectedFixed);
}

// Texts are kept by position, whatever the current counts: shrinking to 2 by 2 puts (10, 3) and
// (2, 11) outside the grid, and growing back shows them again. A text overwritten with a null
// string stays gone, and reading far outside the grid gives an empty text.
void TestStringGrid::textsOutliveShrinking()
{
    TStringGrid grid;
    grid.setColCount(12);
    grid.setRowCount(12);
    grid.setCell(10, 3, "far");
    grid.setCell(2, 11, "low");
    grid.setCell(0, 0, "   A");
    grid.setCell(2, 2, "gone");
    grid.setCell(2, 2, QString());

    grid.setColCount(2);
    grid.setRowCount(2);
    grid.setColCount(12);
    grid.setRowCount(12);

    QCOMPARE(grid.cell(10, 3), "far");
    QCOMPARE(grid.cell(2, 11), "low");
    QCOMPARE(grid.cell(0, 0), "   A");
    QVERIFY(grid.cell(2, 2).isEmpty());
    QVERIFY(grid.cell(7, 7).isEmpty());
    QVERIFY(grid.cell(INT_MAX - 1, INT_MAX - 1).isEmpty());
}

// The current cell is pulled to the nearest remaining one: (6, 7) goes to column 3 when 4 columns
// are left and to row 2 when 3 rows are left. The selection follows as a single cell, so it cannot
// point at removed cells.
void TestStringGrid::shrinkingClampsCurrentCell()
{
    TStringGrid grid;
    grid.setColCount(8);
    grid.setRowCount(8);
    grid.setCurrentCell(6, 7);
    QCOMPARE(grid.selection(), QRect(6, 7, 1, 1));

    grid.setColCount(4);
    grid.setRowCount(3);
    QCOMPARE(grid.col(), 3);
    QCOMPARE(grid.row(), 2);
    QCOMPARE(grid.selection(), QRect(3, 2, 1, 1));

    // A request for a fixed cell is moved to the first ordinary one, here (1, 1).
    grid.setCurrentCell(0, 0);
    QCOMPARE(grid.col(), grid.fixedCols());
    QCOMPARE(grid.row(), grid.fixedRows());
}

void TestStringGrid::writtenCellIsRepainted()
{
    auto window = shownWindow();
    QVERIFY(window);
    TStringGrid &grid = *window->grid;
    const QPoint center = cellCenter(grid, 3, 2);
    // For cell (3, 2) the centre is (227, 62), and taking off half a cell gives the top left
    // corner (195, 50) of its 64 by 24 pixels, without the lines around it.
    const QRect cellRect(center - QPoint(grid.defaultColWidth() / 2, grid.defaultRowHeight() / 2),
                         QSize(grid.defaultColWidth(), grid.defaultRowHeight()));
    const QRgb base = grid.palette().color(QPalette::Base).rgb();
    QCOMPARE(firstInkColumn(grid.viewport()->grab().toImage(), cellRect, base), -1);

    // The on-screen picture changes without any further request.
    QRegion painted;
    // Adds up the regions of the paint events that reach the viewport, so the cell counts as
    // repainted even when it is covered in several pieces. Returning false lets the events go on
    // to the grid, which still has to paint.
    struct PaintSpy : QObject {
        QRegion *region;
        explicit PaintSpy(QRegion *r) : region(r) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                *region += static_cast<QPaintEvent *>(event)->region();
            return false;
        }
    } spy(&painted);
    // Installed after the first grab, since grab() delivers a paint event too and would fill the
    // region before anything was written.
    grid.viewport()->installEventFilter(&spy);
    grid.setCell(3, 2, "WWW");
    // Painting may wait for the event loop, which this macro runs until the region covers the cell
    // or the time is up. The second grab has to come later, because it would paint the cell by
    // itself.
    QTRY_VERIFY(painted.contains(cellRect));
    QVERIFY(firstInkColumn(grid.viewport()->grab().toImage(), cellRect, base) >= 0);
}

// Each row starts from cell (2, 2) holding "12". Opening by a character or Backspace drops the old
// text, F2 keeps it with the caret at the end, and Enter keeps it selected. So F2, Left, Left, 9
// gives 912, while Enter, 7 gives 7.
void TestStringGrid::editingKeys_data()
{
    QTest::addColumn<QTestEventList>("events");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("stillOpen");
    QTest::addColumn<int>("rowsMoved");

    const auto keys = [](std::initializer_list<Qt::Key> list) {
        QTestEventList events;
        for (Qt::Key key : list)
            events.addKeyClick(key);
        return events;
    };
    QTest::newRow("typing replaces") << keys({Qt::Key_5}) << "5" << true << 0;
    QTest::newRow("typing goes on in the editor")
        << keys({Qt::Key_Minus, Qt::Key_4, Qt::Key_Comma, Qt::Key_5}) << "-4,5" << true << 0;
    QTest::newRow("backspace empties") << keys({Qt::Key_Backspace}) << "" << true << 0;
    QTest::newRow("F2 keeps the text") << keys({Qt::Key_F2}) << "12" << true << 0;
    QTest::newRow("F2 appends") << keys({Qt::Key_F2, Qt::Key_3}) << "123" << true << 0;
    QTest::newRow("F2 then left moves the caret")
        << keys({Qt::Key_F2, Qt::Key_Left, Qt::Key_Left, Qt::Key_9}) << "912" << true << 0;
    QTest::newRow("enter selects all") << keys({Qt::Key_Return, Qt::Key_7}) << "7" << true << 0;
    QTest::newRow("enter closes") << keys({Qt::Key_Return, Qt::Key_7, Qt::Key_Return}) << "7" << false << 0;
    QTest::newRow("keypad enter closes") << keys({Qt::Key_Enter, Qt::Key_Enter}) << "12" << false << 0;
    // Escape neither closes the editor nor restores the old text: the 3 has already gone to the
    // cell and stays there.
    QTest::newRow("escape changes nothing") << keys({Qt::Key_F2, Qt::Key_3, Qt::Key_Escape}) << "123" << true << 0;
    QTest::newRow("down closes and moves") << keys({Qt::Key_F2, Qt::Key_3, Qt::Key_Down}) << "123" << false << 1;
    QTest::newRow("up closes and moves") << keys({Qt::Key_Backspace, Qt::Key_Up}) << "" << false << -1;
}

void TestStringGrid::editingKeys()
{
    QFETCH(QTestEventList, events);
    QFETCH(QString, expected);
    QFETCH(bool, stillOpen);
    QFETCH(int, rowsMoved);
    auto window = shownWindow();
    QVERIFY(window);
    TStringGrid &grid = *window->grid;
    grid.setEditingEnabled(true);
    grid.setCurrentCell(2, 2);
    grid.setCell(2, 2, "12");
    QSignalSpy edits(&grid, &TStringGrid::cellEdited);

    // Played one event at a time, because the focus moves on the way: F2 goes to the grid, the
    // next key to the editor it opened.
    for (QTestEvent *event : events)
        event->simulate(QApplication::focusWidget());

    // A closed editor that changed its cell reports it once, naming that cell
    // even when the current cell has moved on.
    const bool reported = !stillOpen && expected != "12";
    // Enter pressed twice closes the editor with "12" unchanged and reports nothing. F2, 3, Down
    // reports (2, 2) with "12" and "123", although row 3 is current by then.
    QCOMPARE(edits.size(), reported ? 1 : 0);
    if (reported)
        QCOMPARE(edits.first(), QVariantList({2, 2, QString("12"), expected}));

    // Written at once, whether or not the editor is still open.
    QCOMPARE(grid.cell(2, 2), expected);
    QCOMPARE(grid.isEditorOpen(), stillOpen);
    QCOMPARE(grid.row(), 2 + rowsMoved);
    QVERIFY(grid.isAncestorOf(QApplication::focusWidget()) || grid.hasFocus());
    if (stillOpen)
        QCOMPARE(grid.editor()->text(), expected);
    else
        QVERIFY(grid.hasFocus());
}

// A click acts differently on a cell that is already current: the first click on (2, 1) moves
// there from (1, 1), the second opens the editor with the whole text selected, so the typed 6
// replaces 3,25 instead of being added to it.
void TestStringGrid::clickOnCurrentCellEditsWholeText()
{
    auto window = shownWindow();
    QVERIFY(window);
    TStringGrid &grid = *window->grid;
    grid.setEditingEnabled(true);
    grid.setCell(2, 1, "3,25");
    grid.setCell(1, 1, "12");

    // Another cell only becomes current.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCenter(grid, 2, 1));
    QCOMPARE(grid.col(), 2);
    QCOMPARE(grid.row(), 1);
    QVERIFY(!grid.isEditorOpen());

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCenter(grid, 2, 1));
    QVERIFY(grid.isEditorOpen());
    QCOMPARE(grid.editor()->selectedText(), "3,25");
    type("6");
    QCOMPARE(grid.cell(2, 1), "6");

    // Clicking elsewhere closes the editor and keeps the text.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCenter(grid, 1, 1));
    QVERIFY(!grid.isEditorOpen());
    QCOMPARE(grid.cell(2, 1), "6");
    QCOMPARE(grid.cell(1, 1), "12");
    QCOMPARE(grid.col(), 1);
}

void TestStringGrid::readOnlyGridPassesKeysOn_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("digit") << Qt::Key_5;
    QTest::newRow("close accelerator") << Qt::Key_C;
    QTest::newRow("F2") << Qt::Key_F2;
    QTest::newRow("enter") << Qt::Key_Return;
    QTest::newRow("backspace") << Qt::Key_Backspace;
}

// Editing is off in a fresh grid, and a key that would otherwise open the editor is then left
// unaccepted. It must reach the window exactly once, so that a dialog around the grid can act on
// it.
void TestStringGrid::readOnlyGridPassesKeysOn()
{
    QFETCH(Qt::Key, key);
    auto window = shownWindow();
    QVERIFY(window);
    TStringGrid &grid = *window->grid;
    grid.setCell(1, 1, "12");

    press(key);

    QVERIFY(!grid.isEditorOpen());
    QCOMPARE(grid.cell(1, 1), "12");
    QCOMPARE(window->keysReached, QList<int>{key});
    QVERIFY(grid.hasFocus());
}

void TestStringGrid::tabLeavesGrid_data()
{
    QTest::addColumn<bool>("fromEditor");
    QTest::addColumn<bool>("backwards");
    QTest::newRow("tab from grid") << false << false;
    QTest::newRow("shift+tab from grid") << false << true;
    QTest::newRow("tab from editor") << true << false;
    QTest::newRow("shift+tab from editor") << true << true;
}

// Tab moves to the neighbouring line edit in one step, from the editor as well as from the grid,
// and the typed text is kept. The key must not show up in keysReached, which would mean that it
// went on to the window as an ordinary key.
void TestStringGrid::tabLeavesGrid()
{
    QFETCH(bool, fromEditor);
    QFETCH(bool, backwards);
    auto window = shownWindow();
    QVERIFY(window);
    TStringGrid &grid = *window->grid;
    grid.setEditingEnabled(true);
    if (fromEditor) {
        type("42");
        QVERIFY(grid.editor()->hasFocus());
    }

    press(Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);

    QCOMPARE(QApplication::focusWidget(), backwards ? window->before : window->after);
    QVERIFY(!grid.isEditorOpen());
    QCOMPARE(grid.cell(1, 1), fromEditor ? "42" : "");
    QVERIFY(!window->keysReached.contains(Qt::Key_Tab));
    QVERIFY(!window->keysReached.contains(Qt::Key_Backtab));

    // Coming back lands on the grid, not on its editor.
    press(Qt::Key_Tab, backwards ? Qt::NoModifier : Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), &grid);
}

// The grid has 20 columns and 30 rows, so its last cell is (19, 29). Column 0 and row 0 are fixed,
// which is why Home stops at column 1 and Ctrl+Home at (1, 1). The two paging rows start less than
// a page from the edge and stop at it.
void TestStringGrid::navigationStaysOffFixedCells_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QPoint>("expected");
    const Qt::KeyboardModifiers none;
    QTest::newRow("left at first column") << QPoint(1, 3) << Qt::Key_Left << none << QPoint(1, 3);
    QTest::newRow("up at first row") << QPoint(3, 1) << Qt::Key_Up << none << QPoint(3, 1);
    QTest::newRow("left") << QPoint(3, 3) << Qt::Key_Left << none << QPoint(2, 3);
    QTest::newRow("down") << QPoint(3, 3) << Qt::Key_Down << none << QPoint(3, 4);
    QTest::newRow("right at last column") << QPoint(19, 3) << Qt::Key_Right << none << QPoint(19, 3);
    QTest::newRow("down at last row") << QPoint(3, 29) << Qt::Key_Down << none << QPoint(3, 29);
    QTest::newRow("home") << QPoint(5, 6) << Qt::Key_Home << none << QPoint(1, 6);
    QTest::newRow("end") << QPoint(5, 6) << Qt::Key_End << none << QPoint(19, 6);
    QTest::newRow("ctrl+home") << QPoint(5, 6) << Qt::Key_Home << Qt::KeyboardModifiers(Qt::ControlModifier)
                               << QPoint(1, 1);
    QTest::newRow("ctrl+end") << QPoint(5, 6) << Qt::Key_End << Qt::KeyboardModifiers(Qt::ControlModifier)
                              << QPoint(19, 29);
    QTest::newRow("page up near top") << QPoint(5, 3) << Qt::Key_PageUp << none << QPoint(5, 1);
    QTest::newRow("page down near end") << QPoint(5, 27) << Qt::Key_PageDown << none << QPoint(5, 29);
}

void TestStringGrid::navigationStaysOffFixedCells()
{
    QFETCH(QPoint, start);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QPoint, expected);
    auto window = shownWindow();
    QVERIFY(window);
    TStringGrid &grid = *window->grid;
    grid.setColCount(20);
    grid.setRowCount(30);
    grid.setCurrentCell(start.x(), start.y());

    press(key, modifiers);

    QCOMPARE(QPoint(grid.col(), grid.row()), expected);
    QCOMPARE(grid.selection(), QRect(expected, QSize(1, 1)));
    // The current cell is in view.
    QVERIFY(grid.col() >= grid.leftCol());
    // The page step is the number of scrolled columns that fit whole, so a column in view lies
    // from leftCol() up to, but not including, leftCol() + pageStep().
    QVERIFY(grid.col() < grid.leftCol() + grid.horizontalScrollBar()->pageStep());
    QVERIFY(grid.row() >= grid.topRow());
    QVERIFY(grid.row() < grid.topRow() + grid.verticalScrollBar()->pageStep());
}

// Paging moves the current row and the view by the same amount: with a page of 10, Page Down goes
// from row 1 to 11 and 21, and Page Up returns to 11 with that row on top. The page is read from
// the scroll bar, as it depends on the room the style leaves.
void TestStringGrid::pageDownTurnsOnePage()
{
    auto window = shownWindow();
    QVERIFY(window);
    TStringGrid &grid = *window->grid;
    grid.setRowCount(100);
    const int page = grid.verticalScrollBar()->pageStep();
    QVERIFY(page > 1);

    press(Qt::Key_PageDown);
    QCOMPARE(grid.row(), 1 + page);
    QCOMPARE(grid.topRow(), 1 + page);
    press(Qt::Key_PageDown);
    QCOMPARE(grid.row(), 1 + 2 * page);
    press(Qt::Key_PageUp);
    QCOMPARE(grid.row(), 1 + page);
    QCOMPARE(grid.topRow(), 1 + page);
}

// The selection spans an anchor and the current cell. Shift and dragging move the current cell and
// leave the anchor, while a plain key or press sets both to one cell.
void TestStringGrid::shiftAndDragExtendSelection()
{
    auto window = shownWindow();
    QVERIFY(window);
    TStringGrid &grid = *window->grid;
    grid.setCurrentCell(2, 2);

    press(Qt::Key_Right, Qt::ShiftModifier);
    press(Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(grid.selection(), QRect(QPoint(2, 2), QPoint(3, 3)));
    // The first two steps lead from column 3 to column 1, where the other two have no effect. The
    // anchor is in column 2, so the selection turns round to span columns 1 to 2.
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(grid.selection(), QRect(QPoint(1, 2), QPoint(2, 3)));
    press(Qt::Key_Right);
    QCOMPARE(grid.selection(), QRect(2, 3, 1, 1));

    QWidget *viewport = grid.viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, cellCenter(grid, 3, 1));
    QTest::mouseMove(viewport, cellCenter(grid, 1, 2));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, cellCenter(grid, 1, 2));
    QCOMPARE(grid.selection(), QRect(QPoint(1, 1), QPoint(3, 2)));
    QCOMPARE(QPoint(grid.col(), grid.row()), QPoint(1, 2));
    QVERIFY(!grid.isEditorOpen());

    // The anchor (3, 1) of the finished drag is still in force, so the Shift click spans from
    // there to (4, 4) and drops columns 1 and 2 from the selection.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, cellCenter(grid, 4, 4));
    QCOMPARE(grid.selection(), QRect(QPoint(3, 1), QPoint(4, 4)));
    const QImage image = viewport->grab().toImage();
    QCOMPARE(image.pixel(cellCenter(grid, 3, 2)), grid.palette().color(QPalette::Highlight).rgb());
    QCOMPARE(image.pixel(cellCenter(grid, 2, 2)), grid.palette().color(QPalette::Base).rgb());
}

void TestStringGrid::scrollBarsOnlyWhenCellsDoNotFit_data()
{
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("2x2") << 2 << 2 << 64 << 33;
    QTest::newRow("13x13") << 13 << 13 << 64 << 33;
    QTest::newRow("wide") << 13 << 2 << 64 << 33;
    QTest::newRow("tall") << 2 << 13 << 64 << 33;
    // Two rows of 400 need 801 pixels, but one of them is fixed, which leaves a single row to
    // scroll and so no bar.
    QTest::newRow("one huge row") << 3 << 2 << 64 << 400;
    QTest::newRow("one huge column") << 2 << 13 << 500 << 33;
    // Cell sizes around where one bar's room decides whether the other is needed.
    for (int height = 32; height <= 38; ++height)
        QTest::addRow("8x9 of 71 wide, rows %d high", height) << 8 << 9 << 71 << height;
    // The same the other way round: 13 rows of 33 need 441 pixels and so a vertical bar, while the
    // 6 columns need 401 pixels at 66 wide and 449 at 74.
    for (int width = 66; width <= 74; ++width)
        QTest::addRow("6x13, columns %d wide", width) << 6 << 13 << width << 33;
}

void TestStringGrid::scrollBarsOnlyWhenCellsDoNotFit()
{
    QFETCH(int, cols);
    QFETCH(int, rows);
    QFETCH(int, width);
    QFETCH(int, height);
    auto window = shownWindow();
    QVERIFY(window);
    TStringGrid &grid = *window->grid;
    grid.setDefaultColWidth(width);
    grid.setDefaultRowHeight(height);
    grid.setColCount(cols);
    grid.setRowCount(rows);
    // Lets pending layout work finish, so that the bars' visibility and the viewport size read
    // below belong to the new cells.
    QCoreApplication::processEvents();

    const QScrollBar *hbar = grid.horizontalScrollBar();
    const QScrollBar *vbar = grid.verticalScrollBar();
    const QSize view = grid.viewport()->size();
    // A single scrollable cell has nowhere to scroll, however large it is.
    QCOMPARE(hbar->isVisible(), !allCellsFit(cols, width, view.width()) && cols - grid.fixedCols() > 1);
    QCOMPARE(vbar->isVisible(), !allCellsFit(rows, height, view.height()) && rows - grid.fixedRows() > 1);

    // Scrolled to the end, the last cells are whole, and not a cell further would be.
    grid.setCurrentCell(cols - 1, rows - 1);
    QCOMPARE(hbar->value(), hbar->maximum());
    QCOMPARE(vbar->value(), vbar->maximum());
    // Counts the columns in view once scrolled to the end: with 13 columns, 1 fixed and leftCol 8
    // it is 1 + 13 - 8 = 6. At 64 wide these need 389 pixels, and a seventh would need 454, more
    // than the grid's 441.
    const int shownCols = grid.fixedCols() + cols - grid.leftCol();
    const int shownRows = grid.fixedRows() + rows - grid.topRow();
    // A column wider than the room beside the headers cannot be whole, as with the 500-pixel one;
    // then the fixed cells and that single column are what is in view.
    QVERIFY(allCellsFit(shownCols, width, view.width()) || shownCols == grid.fixedCols() + 1);
    QVERIFY(allCellsFit(shownRows, height, view.height()) || shownRows == grid.fixedRows() + 1);
    if (hbar->isVisible())
        QVERIFY(!allCellsFit(shownCols + 1, width, view.width()));
    if (vbar->isVisible())
        QVERIFY(!allCellsFit(shownRows + 1, height, view.height()));
}

void TestStringGrid::headersStayWhileScrolled()
{
    auto window = shownWindow();
    QVERIFY(window);
    TStringGrid &grid = *window->grid;
    // At 33 high the 13 rows need 13 * 34 - 1 = 441 pixels, more than the grid's 337, so the grid
    // scrolls down as well as sideways.
    grid.setDefaultRowHeight(33);
    grid.setColCount(13);
    grid.setRowCount(13);

    press(Qt::Key_End, Qt::ControlModifier);
    QVERIFY(grid.leftCol() > grid.fixedCols());
    QVERIFY(grid.topRow() > grid.fixedRows());

    const QImage image = grid.viewport()->grab().toImage();
    const QRgb button = grid.palette().color(QPalette::Button).rgb();
    QCOMPARE(image.pixel(cellCenter(grid, 0, 0)), button);
    QCOMPARE(image.pixel(cellCenter(grid, grid.leftCol(), 0)), button);
    QCOMPARE(image.pixel(cellCenter(grid, 0, grid.topRow())), button);
    QCOMPARE(image.pixel(cellCenter(grid, grid.leftCol(), grid.topRow())),
             grid.palette().color(QPalette::Base).rgb());
}

void TestStringGrid::textKeepsLeadingSpaces()
{
    TStringGrid grid;
    grid.resize(441, 337);
    const QRgb button = grid.palette().color(QPalette::Button).rgb();
    // The inside of cell (1, 0), one pixel in from each edge: the column starts at 65, so the band
    // runs from 66 to 127 and cannot take a grid line for ink.
    const QRect header(grid.defaultColWidth() + 1 + 1, 1, grid.defaultColWidth() - 2, grid.defaultRowHeight() - 2);

    grid.setCell(1, 0, "A");
    const int plain = firstInkColumn(grid.viewport()->grab().toImage(), header, button);
    grid.setCell(1, 0, "   A");
    const int spaced = firstInkColumn(grid.viewport()->grab().toImage(), header, button);

    // The text starts after the 2-pixel margin, at 67, and the letter's own side bearing may add a
    // little, so a small range is accepted. In the comparison of the two texts that bearing
    // cancels out.
    QVERIFY(plain >= header.left() + 1);
    QVERIFY(plain <= header.left() + 4);
    QCOMPARE(spaced - plain, grid.fontMetrics().horizontalAdvance("   "));
}

void TestStringGrid::longTextIsClippedToItsCell()
{
    TStringGrid grid;
    grid.resize(441, 337);
    grid.setColCount(2);
    // Moves the current cell off (1, 1), so that the cell under test has the plain background that
    // counts as blank here.
    grid.setCurrentCell(1, 2);
    const QRgb base = grid.palette().color(QPalette::Base).rgb();
    const int pitch = grid.defaultColWidth() + 1;
    const QRect cell(pitch, grid.defaultRowHeight() + 1, grid.defaultColWidth(), grid.defaultRowHeight());

    grid.setCell(1, 1, QString(40, QChar('W')));

    const QImage image = grid.viewport()->grab().toImage();
    QVERIFY(firstInkColumn(image, cell, base) >= 0);
    // Right of the grid's last column nothing is drawn.
    const QRect beyond(cell.right() + 2, cell.top(), grid.viewport()->width() - cell.right() - 2, cell.height());
    // The cell ends at pixel 128 and its line is at 129, so the area checked starts at 130.
    QCOMPARE(firstInkColumn(image, beyond, base), -1);
}

// Runs the grid with the largest counts an int can hold, where the last index is INT_MAX - 1.
// Pixel positions of far cells exceed an int, and visiting or storing the cells one by one is out
// of the question.
void TestStringGrid::hugeGrid()
{
    auto window = shownWindow();
    QVERIFY(window);
    TStringGrid &grid = *window->grid;
    grid.setEditingEnabled(true);
    grid.setCell(1, 1, "first");

    grid.setColCount(INT_MAX);
    grid.setRowCount(INT_MAX);
    QTRY_VERIFY(grid.horizontalScrollBar()->isVisible());
    QTRY_VERIFY(grid.verticalScrollBar()->isVisible());
    QVERIFY(!grid.viewport()->grab().isNull());

    press(Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(grid.col(), INT_MAX - 1);
    QCOMPARE(grid.row(), INT_MAX - 1);
    QCOMPARE(grid.horizontalScrollBar()->value(), grid.horizontalScrollBar()->maximum());
    QCOMPARE(grid.verticalScrollBar()->value(), grid.verticalScrollBar()->maximum());

    press(Qt::Key_F2);
    type("last");
    press(Qt::Key_Return);
    QCOMPARE(grid.cell(INT_MAX - 1, INT_MAX - 1), "last");
    press(Qt::Key_PageUp);
    press(Qt::Key_Down);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCenter(grid, grid.leftCol(), grid.topRow()));
    QCOMPARE(grid.col(), grid.leftCol());
    QCOMPARE(grid.row(), grid.topRow());
    grid.setCell(INT_MAX - 2, INT_MAX - 3, "near");
    QVERIFY(!grid.viewport()->grab().isNull());

    grid.setColCount(5);
    grid.setRowCount(5);
    // The far current cell is clamped to the new last one. The scroll position has to return as
    // well, since 5 by 5 cells fit without scrolling.
    QCOMPARE(grid.col(), 4);
    QCOMPARE(grid.row(), 4);
    QCOMPARE(grid.leftCol(), grid.fixedCols());
    QCOMPARE(grid.topRow(), grid.fixedRows());
    QCOMPARE(grid.cell(1, 1), "first");
    QCOMPARE(grid.cell(INT_MAX - 2, INT_MAX - 3), "near");
    QCOMPARE(grid.cell(INT_MAX - 1, INT_MAX - 1), "last");
}

// Widening a column can push the current cell out of view, and narrowing
// one at the end can shrink the scroll range: either scrolls the view by
// whole columns in mid-drag. The width still follows the pointer's travel,
// and a move without the button (its release lost) sizes nothing more.
void TestStringGrid::dragFollowsThePointerAsTheViewScrolls_data()
{
    QTest::addColumn<bool>("atTheEnd"); // scrolled to the last column, which is current
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("steps");

    // Twelve moves of 5 widen column 2 by 60 pixels, enough to push the current cell, the last
    // whole column, out of view. In the other case ten moves of -3 take the column from 64 to 34
    // and shorten the scroll range while the view is at its end.
    QTest::newRow("widened past the current cell") << false << 5 << 12;
    QTest::newRow("narrowed at the end of the scroll range") << true << -3 << 10;
}

void TestStringGrid::dragFollowsThePointerAsTheViewScrolls()
{
    QFETCH(bool, atTheEnd);
    QFETCH(int, step);
    QFETCH(int, steps);
    auto window = shownWindow();
    QVERIFY(window);
    TStringGrid &grid = *window->grid;
    grid.setColCount(20);
    grid.setRowCount(5);
    QScrollBar *bar = grid.horizontalScrollBar();
    int col = 2;
    if (atTheEnd) {
        grid.setCurrentCell(19, 1);
        bar->setValue(bar->maximum());
        col = grid.leftCol() + 1;
    } else {
        // Finds the last column that ends within the viewport, leaving out one that is cut off at
        // the right edge.
        int lastWhole = 1;
        const GridAxis cols = grid.cellGeometry().cols;
        for (int c : cols.visible())
            if (cols.offset(c) + cols.sizeOf(c) <= cols.extent)
                lastWhole = c;
        grid.setCurrentCell(lastWhole, 1);
        QCOMPARE(grid.leftCol(), 1);
    }
    const int leftBefore = grid.leftCol();
    const int width = grid.colWidth(col);
    QWidget *viewport = grid.viewport();
    const GridAxis cols = grid.cellGeometry().cols;
    const QPoint pressed(int(cols.offset(col) + cols.sizeOf(col)), grid.defaultRowHeight() / 2);
    QTest::mousePress(viewport, Qt::LeftButton, {}, pressed);
    // The positions count from the press, not from where the line is now. Once the view has
    // scrolled by a column the two differ, and a width worked out from the line's new place would
    // jump.
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(viewport, pressed + QPoint(step * i, 0));
    QVERIFY(grid.leftCol() != leftBefore); // the case meant: the view did scroll
    QCOMPARE(grid.colWidth(col), width + step * steps);

    // A move with no button held, 20 steps beyond the last one: if the drag were still on, the
    // widened column would go from 64 + 60 = 124 to 64 + 160 = 224.
    QMouseEvent hover(QEvent::MouseMove, QPointF(pressed + QPoint(step * (steps + 20), 0)),
                      viewport->mapToGlobal(QPointF(pressed)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &hover);
    QCOMPARE(grid.colWidth(col), width + step * steps);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, pressed); // QTest's own idea of the button
}

void TestStringGrid::headerBoundaryDragSizesColumn_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("grab"); // the pointer's distance right of the line
    QTest::addColumn<int>("move");
    QTest::addColumn<int>("expected"); // -1: the narrowest

    QTest::newRow("widened") << 2 << 0 << 40 << 104;
    // The width changes by the pointer's travel and is not set to its position: grabbed 2 pixels
    // right of the line and moved by 40, column 2 still becomes 64 + 40 = 104.
    QTest::newRow("widened, grabbed right of the line") << 2 << 2 << 40 << 104;
    QTest::newRow("widened, grabbed left of the line") << 2 << -3 << 40 << 104;
    QTest::newRow("narrowed") << 1 << 0 << -30 << 34;
    // 64 - 200 would be negative, so the limit applies; it depends on the font, hence the marker
    // in place of a number.
    QTest::newRow("not narrower than one digit") << 1 << 0 << -200 << -1;
    QTest::newRow("the fixed column") << 0 << 1 << 20 << 84;
}

void TestStringGrid::headerBoundaryDragSizesColumn()
{
    QFETCH(int, col);
    QFETCH(int, grab);
    QFETCH(int, move);
    QFETCH(int, expected);
    auto window = shownWindow();
    QVERIFY(window);
    TStringGrid &grid = *window->grid;
    grid.setColCount(8);
    grid.setRowCount(8);
    // Column 4 ends before pixel 324, and before 364 after the widest drag, so it stays in view
    // and no scrolling disturbs the positions computed below.
    grid.setCurrentCell(4, 4);
    if (expected < 0)
        expected = narrowest(grid);
    const int width = grid.defaultColWidth();
    QWidget *viewport = grid.viewport();

    const QPoint pressed = boundaryPoint(grid, col) + QPoint(grab, 0);
    QTest::mousePress(viewport, Qt::LeftButton, {}, pressed);
    // Two moves show that the width is counted from the press and does not add up: 20 and then 40
    // give 104, not 124. The pointer also drifts down by 5 pixels, which must not matter.
    QTest::mouseMove(viewport, pressed + QPoint(move / 2, 3));
    QTest::mouseMove(viewport, pressed + QPoint(move, 5));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, pressed + QPoint(move, 5));

    QCOMPARE(grid.colWidth(col), expected);
    for (int other = 0; other < grid.colCount(); ++other)
        if (other != col)
            QCOMPARE(grid.colWidth(other), width);
    // A press on a boundary neither moves the current cell nor selects.
    QCOMPARE(QPoint(grid.col(), grid.row()), QPoint(4, 4));
    QCOMPARE(grid.selection(), QRect(4, 4, 1, 1));

    // The columns after it move by the difference, on screen and to the mouse.
    const int line = col * (width + 1) + expected;
    const QRect next = grid.cellGeometry().cellRect(col + 1, 2);
    QCOMPARE(next, QRect(line + 1, 2 * (grid.defaultRowHeight() + 1), width, grid.defaultRowHeight()));
    // Looking up the corner of the moved rectangle has to lead back to the same cell, so that
    // positions and mouse hits agree.
    const GridCell under = grid.cellGeometry().cellAt(next.topLeft());
    QCOMPARE(QPoint(under.col, under.row), QPoint(col + 1, 2));
    const QImage image = viewport->grab().toImage();
    const int y = next.center().y();
    QCOMPARE(image.pixel(line, y), grid.palette().color(QPalette::Mid).rgb());
    const QPalette::ColorRole inside = col < grid.fixedCols() ? QPalette::Button : QPalette::Base;
    QCOMPARE(image.pixel(line - 2, y), grid.palette().color(inside).rgb());
    QCOMPARE(image.pixel(line + 2, y), grid.palette().color(QPalette::Base).rgb());
}

void TestStringGrid::sizingCursorOnlyOverHeaderBoundaries()
{
    auto window = shownWindow();
    QVERIFY(window);
    TStringGrid &grid = *window->grid;
    QWidget *viewport = grid.viewport();
    // Here 3 pixels from the line still count as on it, and 10 do not. The last entry has the x of
    // a line but lies in row 1, below the header, where no column can be sized.
    const struct {
        QPoint at;
        Qt::CursorShape shape;
    } cases[] = {
        {boundaryPoint(grid, 1), Qt::SplitHCursor},
        {boundaryPoint(grid, 1) + QPoint(3, 0), Qt::SplitHCursor},
        {boundaryPoint(grid, 0) - QPoint(2, 0), Qt::SplitHCursor},
        {boundaryPoint(grid, 1) + QPoint(10, 0), Qt::ArrowCursor},
        {cellCenter(grid, 2, 0), Qt::ArrowCursor},
        {boundaryPoint(grid, 1) + QPoint(0, grid.defaultRowHeight() + 1), Qt::ArrowCursor},
    };
    for (const auto &c : cases) {
        QTest::mouseMove(viewport, c.at);
        QCOMPARE(viewport->cursor().shape(), c.shape);
    }
    // A press in a data cell next to a line selects, and sizes nothing.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, boundaryPoint(grid, 2) + QPoint(0, 2 * grid.defaultRowHeight()));
    // The click is at (194, 60): the line pixel right of column 2 counts as that column, and 60
    // lies in row 2, which runs from 50 to 73.
    QCOMPARE(QPoint(grid.col(), grid.row()), QPoint(2, 2));
    QCOMPARE(grid.colWidth(2), grid.defaultColWidth());
}

void TestStringGrid::doubleClickFitsLongestText_data()
{
    QTest::addColumn<CellTexts>("texts");
    QTest::addColumn<int>("startWidth");
    QTest::addColumn<QString>("longest"); // empty: back to the default width
    QTest::addColumn<bool>("headerNumbers");
    using Texts = CellTexts;

    // The second text is in the last possible row, far out of view, so the fit cannot rest on the
    // cells in view.
    QTest::newRow("a long number in the last row")
        << Texts{{{2, 3}, "1"}, {{2, INT_MAX - 1}, "-1,23456789012345E-4950"}} << 64 << "-1,23456789012345E-4950"
        << false;
    QTest::newRow("short texts narrow it") << Texts{{{2, 1}, "7"}, {{2, 5}, "12"}} << 64 << "12" << false;
    QTest::newRow("the header's text counts")
        << Texts{{{2, 0}, "Свободные члены"}, {{2, 1}, "5"}} << 64 << "Свободные члены" << false;
    QTest::newRow("another column's texts do not")
        << Texts{{{3, 1}, "a long text in the next column"}, {{2, 1}, "45"}} << 64 << "45" << false;
    QTest::newRow("a column with no text goes back to the default") << Texts{{{3, 1}, "9"}} << 150 << "" << false;
    // Numbers painted in empty headers are not stored, yet they are shown.
    QTest::newRow("a header's painted number counts")
        << Texts{{{3, 1}, "9"}, {{0, 2}, "-"}} << 150 << "2" << true;
}

void TestStringGrid::doubleClickFitsLongestText()
{
    // The alias is needed here: the comma inside the full template type would split the macro's
    // arguments.
    QFETCH(CellTexts, texts);
    QFETCH(int, startWidth);
    QFETCH(QString, longest);
    QFETCH(bool, headerNumbers);
    auto window = shownWindow();
    QVERIFY(window);
    TStringGrid &grid = *window->grid;
    grid.setColCount(INT_MAX);
    grid.setRowCount(INT_MAX);
    for (const auto &[at, text] : texts)
        grid.setCell(at.x(), at.y(), text);
    grid.setHeaderNumbers(headerNumbers);
    grid.setColWidth(2, startWidth);
    // Columns 0 and 1 still have the default width, so a column 2 that starts at 150 has its line
    // at 2 * 65 + 150 = 280. The double click goes one pixel to the left of it, which still counts
    // as on the line.
    const int line = 2 * (grid.defaultColWidth() + 1) + startWidth;

    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, QPoint(line - 1, grid.defaultRowHeight() / 2));

    const int expected = longest.isEmpty()
                             ? grid.defaultColWidth()
                             : std::max(2 * 2 + grid.fontMetrics().horizontalAdvance(longest), narrowest(grid));
    QCOMPARE(grid.colWidth(2), expected);
    // Every text of the column is drawn whole, in the table's own font.
    for (const auto &[at, text] : texts) {
        if (at.x() != 2)
            continue;
        // Asks how the cell is shown even when it is far out of view: the text must not be
        // shortened, nor its font changed to make it fit.
        const TStringGrid::ShownText shown = grid.shownCell(2, at.y());
        QCOMPARE(shown.text, text);
        QCOMPARE(shown.font, grid.font());
    }
}

// Creates the QApplication that the widgets need and runs the slots. The moc output is included
// below because the class with Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestStringGrid)
#include "test_stringgrid.moc"
