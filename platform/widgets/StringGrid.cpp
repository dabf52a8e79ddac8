/*
 * Holds the grid's settings and texts, with widths and texts in sparse maps, so their cost follows
 * what was set and not the counts. The setters for counts keep at least one row and one column
 * that are not fixed, then leave the current cell to clampCurrent(); those for sizes end in
 * settle() and a repaint. A text change goes through setCell(), the open editor's keystrokes
 * included, which stores the text and passes it to the editor, the view and screen readers before
 * cellTextChanged is emitted.
 */
#include "StringGrid.h"

#include "StringGridAccessible.h"

#include <QLineEdit>

#include <algorithm>

TStringGrid::TStringGrid(QWidget *parent)
    : QAbstractScrollArea(parent), editor_(viewport())
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    // The sizing cursor shows over column boundaries before any button is down.
    viewport()->setMouseTracking(true);
    // Typing is stored at once, not when the editor closes. The way back in setCell() is taken
    // only when the editor shows another text, so the two do not call each other endlessly.
    connect(&editor_, &CellEditor::textChanged, this, [this](const QString &text) { setCell(col_, row_, text); });
    connect(&editor_, &CellEditor::moveKey, this, &TStringGrid::editorMoveKey);
    connect(&editor_, &CellEditor::enterPressed, this, [this] { closeEditor(true); });
    connect(&editor_, &CellEditor::focusLost, this, [this] { closeEditor(false); });
    updateScrollBars();
    TStringGridAccessible::installFactory();
}

void TStringGrid::setColCount(int count)
{
    count = std::max(count, 1);
    // The fixed columns give way to the count, not the other way round: a count of 1 with one
    // fixed column leaves none fixed. Code that subtracts the two relies on at least one
    // remaining.
    if (count <= fixedCols_)
        fixedCols_ = count - 1;
    colCount_ = count;
    // Going from 5 columns to 3 forgets the widths of columns 3 and 4, so they do not return if
    // the count grows again. Texts are not removed here.
    colWidths_.erase(colWidths_.lowerBound(count), colWidths_.end());
    clampCurrent();
}

void TStringGrid::setRowCount(int count)
{
    count = std::max(count, 1);
    if (count <= fixedRows_)
        fixedRows_ = count - 1;
    rowCount_ = count;
    clampCurrent();
}

void TStringGrid::setFixedCols(int count)
{
    fixedCols_ = std::clamp(count, 0, colCount_ - 1);
    clampCurrent();
}

void TStringGrid::setFixedRows(int count)
{
    fixedRows_ = std::clamp(count, 0, rowCount_ - 1);
    clampCurrent();
}

void TStringGrid::setDefaultColWidth(int pixels)
{
    colWidth_ = std::max(pixels, 0);
    // Widths equal to the new default are no longer exceptions. Keeping the map to real exceptions
    // matters to GridAxis, which takes a shorter way when it is empty.
    colWidths_.removeIf([this](auto width) { return width.value() == colWidth_; });
    settle();
    viewport()->update();
}

void TStringGrid::setColWidth(int col, int pixels)
{
    if (col < 0 || col >= colCount_)
        return;
    pixels = std::max(pixels, 0);
    if (pixels == colWidth(col))
        return;
    if (pixels == colWidth_)
        colWidths_.remove(col);
    else
        colWidths_.insert(col, pixels);
    settle();
    viewport()->update();
}

int TStringGrid::minColWidth() const
{
    return 2 * TextMargin + fontMetrics().horizontalAdvance(QLatin1Char('0'));
}

// Only stored texts are measured, so the cost follows them, not the rows.
int TStringGrid::fittingColWidth(int col) const
{
    // Stays -1 while no text is found, which is told apart from a text measuring 0. Header numbers
    // are not stored, so the second loop asks drawnText() for them.
    int widest = -1;
    for (auto it = texts_.cbegin(); it != texts_.cend(); ++it)
        if (GridGeometry::cellOf(it.key()).col == col)
            widest = std::max(widest, fontMetrics().horizontalAdvance(it.value()));
    for (int row = 0; row < fixedRows_; ++row)
        if (const QString header = drawnText(col, row); !header.isEmpty())
            widest = std::max(widest, fontMetrics().horizontalAdvance(header));
    if (widest < 0)
        return colWidth_;
    return std::max(widest + 2 * TextMargin, minColWidth());
}

void TStringGrid::setDefaultRowHeight(int pixels)
{
    rowHeight_ = std::max(pixels, 0);
    settle();
    viewport()->update();
}

void TStringGrid::setEditingEnabled(bool on)
{
    editingEnabled_ = on;
    if (!on && editor_.isOpen())
        closeEditor(true);
}

QString TStringGrid::cell(int col, int row) const
{
    return texts_.value(GridGeometry::key(col, row));
}

QString TStringGrid::cellDescription(int col, int row) const
{
    if (!cellDescriber_ || col < fixedCols_ || row < fixedRows_)
        return {};
    // With one fixed row and column, grid cell (1, 1) is told as row 1, column 1. The sums are
    // 64-bit because counts may reach INT_MAX.
    return cellDescriber_(qint64(row) - fixedRows_ + 1, qint64(col) - fixedCols_ + 1,
                          !texts_.contains(GridGeometry::key(col, row)));
}

void TStringGrid::setCellDescriber(std::function<QString(qint64 row, qint64 col, bool empty)> describer)
{
    cellDescriber_ = std::move(describer);
    cellDescriptionsChanged();
}

void TStringGrid::cellDescriptionsChanged()
{
    TStringGridAccessible::descriptionsChanged(this);
}

void TStringGrid::setCell(int col, int row, const QString &text)
{
    const QString before = cell(col, row);
    const bool changed = before != text;
    const quint64 key = GridGeometry::key(col, row);
    // An empty text is never stored, so a key in texts_ means a filled cell; cellDescription() and
    // filledCells() count on that.
    if (text.isEmpty())
        texts_.remove(key);
    else
        texts_.insert(key, text);
    // The text is stored by now, so a setCell() call set off by the editor finds nothing changed
    // and emits no second signal.
    if (editor_.isOpen() && col == col_ && row == row_ && editor_.lineEdit()->text() != text)
        editor_.setText(text);
    updateCell(col, row);
    TStringGridAccessible::cellTextChanged(this, col, row, before.isEmpty() != text.isEmpty());
    if (changed)
        emit cellTextChanged(col, row, text);
}

QList<QStringList> TStringGrid::cellTexts(const QRect &area) const
{
    QList<QStringList> rows;
    rows.reserve(area.height());
    for (int row = area.top(); row <= area.bottom(); ++row) {
        QStringList cells;
        cells.reserve(area.width());
        for (int col = area.left(); col <= area.right(); ++col)
            cells << cell(col, row);
        rows << cells;
    }
    return rows;
}

QList<QPoint> TStringGrid::filledCells(const QRect &area) const
{
    QList<QPoint> cells;
    // Takes the cheaper way: an area of 10 cells among 1000 texts is looked up cell by cell, one
    // of a million cells is found by going through the 1000 texts.
    if (qint64(area.width()) * area.height() <= texts_.size()) {
        for (int row = area.top(); row <= area.bottom(); ++row)
            for (int col = area.left(); col <= area.right(); ++col)
                if (texts_.contains(GridGeometry::key(col, row)))
                    cells << QPoint(col, row);
        return cells;
    }
    for (auto it = texts_.cbegin(); it != texts_.cend(); ++it) {
        const GridCell stored = GridGeometry::cellOf(it.key());
        if (area.contains(stored.col, stored.row))
            cells << QPoint(stored.col, stored.row);
    }
    // The hash has no order of its own; sorting gives the same row-by-row order as the lookup
    // above.
    std::sort(cells.begin(), cells.end(),
              [](const QPoint &a, const QPoint &b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
    return cells;
}
