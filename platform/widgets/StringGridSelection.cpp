/*
 * Keys, mouse and callers move the current cell through moveTo, which clamps it outside the fixed
 * cells, scrolls to it and repaints. The selection is not stored but worked out from the anchor
 * and the current cell, so clampCurrent must bring both back in range when the counts change. A
 * left press starts either the sizing of a column or the dragging of a selection, and the later
 * mouse events follow whichever sizingCol_ or dragging_ records.
 */
#include "StringGrid.h"

#include "StringGridAccessible.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cstdlib>

// The current cell and the selection, a rectangle from an anchor to the
// current cell, moved by the standard keys and by the mouse; and the mouse
// on a column boundary in the header rows, which sizes the column.

void TStringGrid::setCurrentCell(int col, int row)
{
    moveTo(col, row, false);
}

QRect TStringGrid::selection() const
{
    // QRect counts both corners as inside. An anchor at column 4, row 2 with the current cell at
    // column 1, row 5 gives columns 1 to 4 and rows 2 to 5.
    return QRect(QPoint(std::min(col_, anchorCol_), std::min(row_, anchorRow_)),
                 QPoint(std::max(col_, anchorCol_), std::max(row_, anchorRow_)));
}

qint64 TStringGrid::selectedCellCount() const
{
    return CellCount(selection());
}

bool TStringGrid::isSelected(int col, int row) const
{
    return col >= std::min(col_, anchorCol_) && col <= std::max(col_, anchorCol_)
           && row >= std::min(row_, anchorRow_) && row <= std::max(row_, anchorRow_);
}

void TStringGrid::setSelection(const QRect &cells)
{
    // The first move puts the anchor at the bottom right, the second extends from it, so the top
    // left cell ends up current and is the one scrolled into view last.
    moveTo(cells.right(), cells.bottom(), false);
    moveTo(cells.left(), cells.top(), true);
}

void TStringGrid::selectAll()
{
    setSelection(QRect(QPoint(fixedCols_, fixedRows_), QPoint(colCount_ - 1, rowCount_ - 1)));
}

void TStringGrid::moveTo(int col, int row, bool extend)
{
    // Callers may ask for a cell past the edge: Left in the first free column passes fixedCols_ -
    // 1 and gets fixedCols_ back. std::clamp needs its bounds in order, so at least one column and
    // one row must not be fixed.
    col = std::clamp(col, fixedCols_, colCount_ - 1);
    row = std::clamp(row, fixedRows_, rowCount_ - 1);
    const bool moved = col != col_ || row != row_;
    col_ = col;
    row_ = row;
    if (!extend) {
        anchorCol_ = col;
        anchorRow_ = row;
    }
    if (moved)
        finishEditing();
    scrollToCurrent();
    viewport()->update();
    TStringGridAccessible::currentChanged(this);
}

// After a change of the counts: the current cell and the anchor inside them again.
void TStringGrid::clampCurrent()
{
    anchorCol_ = std::clamp(anchorCol_, fixedCols_, colCount_ - 1);
    anchorRow_ = std::clamp(anchorRow_, fixedRows_, rowCount_ - 1);
    const int col = std::clamp(col_, fixedCols_, colCount_ - 1);
    const int row = std::clamp(row_, fixedRows_, rowCount_ - 1);
    if (col != col_ || row != row_)
        finishEditing();
    col_ = col;
    row_ = row;
    // Needs the clamped col_ and row_, since it scrolls to the current cell.
    settle();
    viewport()->update();
    TStringGridAccessible::shapeChanged(this);
}

// Tells whether the key was used. A move stopped by the edge still counts as used; keys with Alt
// and keys not listed are left to the caller.
bool TStringGrid::navigate(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::AltModifier)
        return false;
    const bool extend = modifiers & Qt::ShiftModifier;
    const bool control = modifiers & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        moveTo(col_ - 1, row_, extend);
        return true;
    case Qt::Key_Right:
        moveTo(col_ + 1, row_, extend);
        return true;
    case Qt::Key_Up:
        moveTo(col_, row_ - 1, extend);
        return true;
    case Qt::Key_Down:
        moveTo(col_, row_ + 1, extend);
        return true;
    case Qt::Key_PageUp:
        turnPage(-1, extend);
        return true;
    case Qt::Key_PageDown:
        turnPage(1, extend);
        return true;
    case Qt::Key_Home:
        moveTo(fixedCols_, control ? fixedRows_ : row_, extend);
        return true;
    case Qt::Key_End:
        moveTo(colCount_ - 1, control ? rowCount_ - 1 : row_, extend);
        return true;
    default:
        return false;
    }
}

// The view turns a page along with the current cell.
void TStringGrid::turnPage(int pages, bool extend)
{
    // Taken once, before the bar moves, so that the new scroll position and the new row are both
    // counted from the same starting view.
    const GridAxis rows = rowAxis();
    verticalScrollBar()->setValue(rows.scrollByPages(pages));
    moveTo(col_, rows.indexByPages(row_, pages), extend);
}

void TStringGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint point = event->position().toPoint();
    // Tested before the cells, because a boundary lies over header cells, where a press would
    // otherwise do nothing.
    if (const int col = boundaryAt(point); col >= 0) {
        sizingCol_ = col;
        sizingFromWidth_ = colWidth(col);
        sizingFromX_ = point.x();
        return;
    }
    const GridCell pos = cellGeometry().cellAt(point);
    if (pos.col < fixedCols_ || pos.row < fixedRows_)
        return;
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    // Must be worked out before moveTo, which makes the pressed cell current and would make the
    // comparison true for nearly any press.
    pressedOnCurrent_ = !extend && pos.col == col_ && pos.row == row_;
    dragging_ = true;
    moveTo(pos.col, pos.row, extend);
}

void TStringGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (sizingCol_ >= 0 && !(event->buttons() & Qt::LeftButton))
        sizingCol_ = -1; // its release went elsewhere
    if (sizingCol_ >= 0) {
        // Counted from the press, not from the previous move, so clamped steps leave no drift: a
        // column 80 wide pressed at x 200 is 110 wide at x 230.
        const qint64 width = qint64(sizingFromWidth_) + point.x() - sizingFromX_;
        setColWidth(sizingCol_, int(std::clamp<qint64>(width, minColWidth(), INT_MAX / 2)));
        return;
    }
    if (!(event->buttons() & Qt::LeftButton))
        showBoundaryCursor(point);
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return;
    const GridGeometry view = cellGeometry();
    const int col = view.cols.dragIndex(point.x());
    const int row = view.rows.dragIndex(point.y());
    // Compared before moveTo changes col_ and row_. Once the drag has left the cell, coming back
    // does not restore the flag, so the release opens no editor.
    if (col != col_ || row != row_)
        pressedOnCurrent_ = false;
    moveTo(col, row, true);
}

// A click on the current cell opens its editor with the whole text selected.
void TStringGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (sizingCol_ >= 0 && event->button() == Qt::LeftButton) {
        sizingCol_ = -1;
        showBoundaryCursor(event->position().toPoint());
        return;
    }
    if (!dragging_ || event->button() != Qt::LeftButton)
        return;
    dragging_ = false;
    const GridCell pos = cellGeometry().cellAt(event->position().toPoint());
    if (pressedOnCurrent_ && editingEnabled_ && pos.col == col_ && pos.row == row_)
        openEditor(cell(col_, row_), true);
    pressedOnCurrent_ = false;
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int col = event->button() == Qt::LeftButton ? boundaryAt(event->position().toPoint()) : -1;
    if (col < 0) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    // Ends any sizing still under way, so that moving on with the button held does not undo the
    // fitted width.
    sizingCol_ = -1;
    setColWidth(col, fittingColWidth(col));
}

// A few pixels either side of the line, as header controls give.
int TStringGrid::boundaryAt(const QPoint &point) const
{
    constexpr int Reach = 3;
    const GridGeometry view = cellGeometry();
    const int row = view.rows.indexAt(point.y());
    if (row < 0 || row >= fixedRows_)
        return -1;
    int found = -1;
    // One more than Reach, so the strict comparison accepts distances 0 to 3. Of two lines equally
    // near, the one visited first wins: with lines at 100 and 104, x 102 takes the first.
    qint64 nearest = Reach + 1;
    for (int col : view.cols.visible()) {
        const qint64 line = view.cols.offset(col) + view.cols.sizeOf(col);
        if (const qint64 distance = std::abs(line - point.x()); distance < nearest) {
            nearest = distance;
            found = col;
        }
    }
    return found;
}

void TStringGrid::showBoundaryCursor(const QPoint &point)
{
    if (boundaryAt(point) >= 0)
        viewport()->setCursor(Qt::SplitHCursor);
    else
        viewport()->unsetCursor();
}
