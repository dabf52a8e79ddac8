/*
 * Answers a screen reader's questions about one grid cell from nothing but the table pointer and
 * the cell's own column and row. Each answer is worked out afresh from the live grid, which the
 * table hands over and which may be null. isFixed() splits headers from data cells and so decides
 * the label, state and interfaces offered. The name and the text interface both draw on
 * shownText(), so they agree.
 */
#include "StringGridCellAccessible.h"

#include "StringGrid.h"
#include "StringGridAccessible.h"

#include <algorithm>

TStringGridCellAccessible::TStringGridCellAccessible(TStringGridAccessible *table, int col, int row)
    : table_(table), col_(col), row_(row)
{
}

bool TStringGridCellAccessible::isValid() const
{
    const TStringGrid *grid = table_->grid();
    // A cell object can outlive its place: once the grid has shrunk past its column or row, or is
    // gone, it reports itself invalid.
    return grid && col_ < grid->colCount() && row_ < grid->rowCount();
}

QWindow *TStringGridCellAccessible::window() const
{
    return table_->window();
}

QAccessibleInterface *TStringGridCellAccessible::parent() const
{
    return table_;
}

QString TStringGridCellAccessible::headerLabel(const TStringGrid *grid, int col, int row)
{
    return grid->drawnText(col, row).trimmed();
}

QString TStringGridCellAccessible::shownText() const
{
    const TStringGrid *grid = table_->grid();
    if (!grid)
        return {};
    return isFixed() ? headerLabel(grid, col_, row_) : grid->cell(col_, row_);
}

bool TStringGridCellAccessible::isFixed() const
{
    const TStringGrid *grid = table_->grid();
    // Without a grid a cell counts as fixed, so a false result also promises a non-null grid.
    // text(), columnHeaderCells() and rowHeaderCells() use the grid unchecked on the strength of
    // that.
    return !grid || col_ < grid->fixedCols() || row_ < grid->fixedRows();
}

QString TStringGridCellAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Name)
        return shownText();
    if (type == QAccessible::Description && !isFixed())
        return table_->grid()->cellDescription(col_, row_);
    return {};
}

QRect TStringGridCellAccessible::rect() const
{
    return table_->cellScreenRect(col_, row_);
}

QAccessible::Role TStringGridCellAccessible::role() const
{
    const TStringGrid *grid = table_->grid();
    // Rows are tested first, so a corner cell, fixed both ways, is a column header.
    if (grid && row_ < grid->fixedRows())
        return QAccessible::ColumnHeader;
    if (grid && col_ < grid->fixedCols())
        return QAccessible::RowHeader;
    return QAccessible::Cell;
}

QAccessible::State TStringGridCellAccessible::state() const
{
    QAccessible::State state;
    const TStringGrid *grid = table_->grid();
    if (!grid) {
        state.invalid = true;
        return state;
    }
    const bool data = !isFixed();
    state.focusable = data;
    state.selectable = data;
    // Only the grid's own focus is asked for here; hasGridFocus(), used in painting, also counts
    // the editor's.
    state.focused = data && col_ == grid->col() && row_ == grid->row() && grid->hasFocus();
    state.selected = isSelected();
    state.editable = data && grid->editingEnabled();
    state.readOnly = !state.editable;
    state.offscreen = rect().isNull();
    return state;
}

void *TStringGridCellAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The casts matter: each interface is a separate base with its own address, which a plain void
    // pointer to this would miss.
    if (type == QAccessible::TableCellInterface && !isFixed())
        return static_cast<QAccessibleTableCellInterface *>(this);
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return nullptr;
}

bool TStringGridCellAccessible::isSelected() const
{
    return !isFixed() && table_->isCellSelected(col_, row_);
}

int TStringGridCellAccessible::columnIndex() const
{
    const TStringGrid *grid = table_->grid();
    // Counted past the fixed columns: with 2 of them, grid column 5 gives 3, while a header in
    // column 0 gives -2.
    return grid ? col_ - grid->fixedCols() : -1;
}

int TStringGridCellAccessible::rowIndex() const
{
    const TStringGrid *grid = table_->grid();
    return grid ? row_ - grid->fixedRows() : -1;
}

QList<QAccessibleInterface *> TStringGridCellAccessible::columnHeaderCells() const
{
    QList<QAccessibleInterface *> headers;
    if (isFixed())
        return headers;
    const TStringGrid *grid = table_->grid();
    // The cap keeps the list short however many rows are fixed.
    for (int row = 0; row < std::min(grid->fixedRows(), MaxHeaders); ++row)
        headers.append(table_->cell(col_, row));
    return headers;
}

QList<QAccessibleInterface *> TStringGridCellAccessible::rowHeaderCells() const
{
    QList<QAccessibleInterface *> headers;
    if (isFixed())
        return headers;
    const TStringGrid *grid = table_->grid();
    for (int col = 0; col < std::min(grid->fixedCols(), MaxHeaders); ++col)
        headers.append(table_->cell(col, row_));
    return headers;
}

QAccessibleInterface *TStringGridCellAccessible::table() const
{
    return table_;
}

void TStringGridCellAccessible::selection(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

QString TStringGridCellAccessible::text(int startOffset, int endOffset) const
{
    const QString text = shownText();
    const int start = std::clamp(startOffset, 0, int(text.size()));
    // A negative end means the end of the text, and an end before the start gives an empty string:
    // on "Hello", (2, -1) yields "llo" and (4, 2) yields "". Start is clamped first, so the bounds
    // of this clamp stay in order.
    const int end = endOffset < 0 ? int(text.size()) : std::clamp(endOffset, start, int(text.size()));
    return text.mid(start, end - start);
}

int TStringGridCellAccessible::characterCount() const
{
    return int(shownText().size());
}

// The whole text is reported as one run without attributes, whatever the offset asked about.
QString TStringGridCellAccessible::attributes(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}
