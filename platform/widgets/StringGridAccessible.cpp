/*
 * Presents the grid to screen readers as a table whose cell objects are made when first needed and
 * kept in a bounded cache. The grid reports its changes through the static functions, which send
 * events only while accessibility is active. Clients reach cells by child(), which numbers those
 * on screen with headers included, or by cellAt(), which counts data cells without headers; both
 * end in cell(). What clients last heard is remembered in selection_ and announced_, so that a
 * repeat is not sent. Cells hold a pointer to their table, so the table removes them when it goes.
 */
#include "StringGridAccessible.h"

#include "StringGrid.h"
#include "StringGridCellAccessible.h"

#include <QLineEdit>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// The indexes of the columns and rows on screen, the fixed ones first.
struct ShownCells {
    QList<int> cols;
    QList<int> rows;

    explicit ShownCells(const TStringGrid *grid)
    {
        const GridGeometry view = grid->cellGeometry();
        cols = view.cols.visible();
        rows = view.rows.visible();
    }
};

// Qt offers the class name of an object and of its base classes in turn; null leaves the object to
// other factories.
QAccessibleInterface *createForGrid(const QString &key, QObject *object)
{
    if (key == QLatin1String("TStringGrid"))
        if (auto *grid = qobject_cast<TStringGrid *>(object))
            return new TStringGridAccessible(grid);
    return nullptr;
}

void send(QAccessibleInterface *iface, QAccessible::Event type)
{
    QAccessibleEvent event(iface, type);
    QAccessible::updateAccessibility(&event);
}

} // namespace

// The starting selection is recorded as already known, so the first selectionChanged() reports a
// difference from it and not from an empty rectangle.
TStringGridAccessible::TStringGridAccessible(TStringGrid *grid)
    : QAccessibleWidget(grid, QAccessible::Table), selection_(grid->selection())
{
}

// Registered interfaces belong to Qt's registry and would outlive the table they point to unless
// deleted here.
TStringGridAccessible::~TStringGridAccessible()
{
    dropCells();
}

void TStringGridAccessible::installFactory()
{
    QAccessible::installFactory(createForGrid);
}

// The early return spares the grid building any accessible object while nobody listens. Callers
// must expect null.
TStringGridAccessible *TStringGridAccessible::active(TStringGrid *grid)
{
    if (!QAccessible::isActive())
        return nullptr;
    return dynamic_cast<TStringGridAccessible *>(QAccessible::queryAccessibleInterface(grid));
}

// The selection is told first and the focus last, so the current cell is the last thing a client
// hears of.
void TStringGridAccessible::currentChanged(TStringGrid *grid)
{
    if (TStringGridAccessible *table = active(grid)) {
        table->selectionChanged();
        table->announceCurrent();
    }
}

void TStringGridAccessible::focusEntered(TStringGrid *grid)
{
    TStringGridAccessible *table = active(grid);
    if (!table)
        return;
    // The grid's own focus event comes after this, and a client takes the last
    // focus it hears: the cell is named once more, after it.
    table->announced_ = NoCell;
    // Queued to run once the present event is handled. The grid is the context object, so the call
    // is dropped if the grid is destroyed first, and the table is looked up again instead of being
    // captured.
    QMetaObject::invokeMethod(
        grid,
        [grid] {
            if (TStringGridAccessible *later = active(grid))
                later->announceCurrent();
        },
        Qt::QueuedConnection);
}

void TStringGridAccessible::editorOpened(TStringGrid *grid)
{
    // Named whether or not a client is listening yet: one may start while the editor is open.
    grid->editor()->setAccessibleName(grid->editorName(qint64(grid->row()) - grid->fixedRows() + 1,
                                                       qint64(grid->col()) - grid->fixedCols() + 1));
    // Forgetting the announced cell lets editorClosed() name the same cell again when the focus
    // comes back to it.
    if (TStringGridAccessible *table = active(grid))
        table->announced_ = NoCell; // the focus is in the editor now
}

// Has an effect only if the grid has the focus by now: announceCurrent() stays silent while the
// focus is elsewhere.
void TStringGridAccessible::editorClosed(TStringGrid *grid)
{
    if (TStringGridAccessible *table = active(grid))
        table->announceCurrent();
}

void TStringGridAccessible::cellTextChanged(TStringGrid *grid, int col, int row, bool emptinessChanged)
{
    // The grid stores texts without checking them against its counts; a cell beyond them must not
    // get an object.
    if (col >= grid->colCount() || row >= grid->rowCount())
        return;
    if (TStringGridAccessible *table = active(grid)) {
        QAccessibleInterface *changed = table->cell(col, row);
        send(changed, QAccessible::NameChanged);
        // An empty cell is described by its place.
        if (emptinessChanged && col >= grid->fixedCols() && row >= grid->fixedRows())
            send(changed, QAccessible::DescriptionChanged);
    }
}

// Only cells a client may hold are told; the others are made afresh when asked.
void TStringGridAccessible::descriptionsChanged(TStringGrid *grid)
{
    TStringGridAccessible *table = active(grid);
    if (!table)
        return;
    // Walks a copy, because a client answering an event may ask for cells, and cell() adds to and
    // erases from cells_. An object deleted meanwhile is no longer found by its id and is passed
    // over.
    const auto cells = table->cells_;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        const GridCell cached = GridGeometry::cellOf(it.key());
        if (cached.col >= grid->fixedCols() && cached.row >= grid->fixedRows())
            if (QAccessibleInterface *iface = QAccessible::accessibleInterface(it->id))
                send(iface, QAccessible::DescriptionChanged);
    }
}

void TStringGridAccessible::shapeChanged(TStringGrid *grid)
{
    if (TStringGridAccessible *table = active(grid)) {
        // Qt hands this event to modelChange() of the table as well, which drops the cells out of
        // range and clears announced_. The current cell is therefore announced afresh below, even
        // if it has not moved.
        QAccessibleTableModelChangeEvent event(grid, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&event);
        table->selectionChanged();
        table->announceCurrent();
    }
}

// The focus event goes to the current cell while the grid itself has the focus,
// once for each cell it comes to.
void TStringGridAccessible::announceCurrent()
{
    TStringGrid *g = grid();
    if (!g->hasFocus())
        return;
    const quint64 current = GridGeometry::key(g->col(), g->row());
    if (current == announced_)
        return;
    announced_ = current;
    send(cell(g->col(), g->row()), QAccessible::Focus);
}

// A single selected cell that moves is not reported as a selection change, as the focus event
// tells of it. Growing from one cell to three sends SelectionWithin and then SelectionAdd for the
// current cell; shrinking back sends only the first. The new selection is stored before the early
// return, so the next comparison starts from it.
void TStringGridAccessible::selectionChanged()
{
    const QRect now = grid()->selection();
    const QRect before = selection_;
    selection_ = now;
    if (now == before || (CellCount(now) == 1 && CellCount(before) == 1))
        return;
    send(this, QAccessible::SelectionWithin);
    if (now.contains(before))
        send(cell(grid()->col(), grid()->row()), QAccessible::SelectionAdd);
}

void TStringGridAccessible::modelChange(QAccessibleTableModelChangeEvent *)
{
    // Cells still in range stay the same objects: a cell works out its role
    // and text when asked, so only those that are gone are dropped.
    const TStringGrid *g = grid();
    for (auto it = cells_.begin(); it != cells_.end();) {
        const GridCell cached = GridGeometry::cellOf(it.key());
        if (cached.col < g->colCount() && cached.row < g->rowCount()) {
            ++it;
            continue;
        }
        // The id is copied and the entry erased before the object is deleted, so the cache does
        // not hold an id that is no longer valid.
        const QAccessible::Id id = it->id;
        it = cells_.erase(it);
        QAccessible::deleteAccessibleInterface(id);
    }
    announced_ = NoCell;
}

// The cache is emptied before the first deletion, so nothing that runs during one can find a cell
// about to go.
void TStringGridAccessible::dropCells()
{
    const auto cells = cells_;
    cells_.clear();
    for (const CachedCell &cached : cells)
        QAccessible::deleteAccessibleInterface(cached.id);
}

TStringGrid *TStringGridAccessible::grid() const
{
    return static_cast<TStringGrid *>(object());
}

// Takes grid coordinates, fixed cells included, and does not check them: callers do. The result
// belongs to Qt's registry and must not be deleted by the caller. An id whose object is gone is
// erased and the cell made again. Each use stamps the entry with a higher clock value, by which
// evictOldCells() tells old from new.
QAccessibleInterface *TStringGridAccessible::cell(int col, int row) const
{
    const quint64 key = GridGeometry::key(col, row);
    const auto found = cells_.find(key);
    if (found != cells_.end()) {
        if (QAccessibleInterface *iface = QAccessible::accessibleInterface(found->id)) {
            found->lastUse = ++clock_;
            return iface;
        }
        cells_.erase(found);
    }
    // Room is made before the new cell is added, so it cannot be among those evicted.
    if (cells_.size() >= MaxCells)
        evictOldCells();
    auto *iface = new TStringGridCellAccessible(const_cast<TStringGridAccessible *>(this), col, row);
    cells_.insert(key, {QAccessible::registerAccessibleInterface(iface), ++clock_});
    return iface;
}

// Drops the older half, so that the cells of one call (at most MaxListed) survive it.
void TStringGridAccessible::evictOldCells() const
{
    std::vector<quint64> uses;
    uses.reserve(cells_.size());
    for (const CachedCell &cached : std::as_const(cells_))
        uses.push_back(cached.lastUse);
    // Finds the middle stamp without sorting fully. For stamps 3, 9, 5, 7, 1 it is 5: the cells
    // stamped 3 and 1 go, the other three stay. There must be at least one entry to read it from.
    const auto middle = uses.begin() + uses.size() / 2;
    std::nth_element(uses.begin(), middle, uses.end());
    const quint64 oldestKept = *middle;
    for (auto it = cells_.begin(); it != cells_.end();) {
        if (it->lastUse < oldestKept) {
            QAccessible::deleteAccessibleInterface(it->id);
            it = cells_.erase(it);
        } else {
            ++it;
        }
    }
}

// A cell scrolled out of view has no place on screen and gets an empty rectangle, as does any cell
// once the widget is gone and grid() is null.
QRect TStringGridAccessible::cellScreenRect(int col, int row) const
{
    const TStringGrid *g = grid();
    if (!g)
        return {};
    const QRect rect = g->cellGeometry().cellRect(col, row);
    if (rect.isNull())
        return {};
    return QRect(g->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

bool TStringGridAccessible::isCellSelected(int col, int row) const
{
    const TStringGrid *g = grid();
    return g && g->isSelected(col, row);
}

QAccessible::State TStringGridAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // Editable and read-only are kept opposite, so a client is told outright that the texts cannot
    // be changed.
    state.editable = grid()->editingEnabled();
    state.readOnly = !state.editable;
    return state;
}

// Agrees with announceCurrent(): the current cell has the focus while the grid itself does.
// Otherwise the base class looks for the child widget that has it, such as the open editor.
QAccessibleInterface *TStringGridAccessible::focusChild() const
{
    const TStringGrid *g = grid();
    if (g->hasFocus())
        return cell(g->col(), g->row());
    return QAccessibleWidget::focusChild();
}

// Children are the cells on screen, row by row, so listing them stays short even for INT_MAX rows.
// With 4 columns shown, index 6 is the third column (6 % 4 = 2) of the second row (6 / 4 = 1).
// After scrolling, the same index may mean another cell.
QAccessibleInterface *TStringGridAccessible::child(int index) const
{
    const ShownCells shown(grid());
    if (index < 0 || shown.cols.isEmpty() || qint64(index) >= qint64(shown.cols.size()) * shown.rows.size())
        return nullptr;
    return cell(shown.cols[index % shown.cols.size()], shown.rows[index / shown.cols.size()]);
}

int TStringGridAccessible::childCount() const
{
    const ShownCells shown(grid());
    return int(std::min<qint64>(qint64(shown.cols.size()) * shown.rows.size(), INT_MAX));
}

// The reverse of child(): shown column 2 in shown row 1 of 4 columns gives 1 · 4 + 2 = 6. A cell
// of another table, or one not on screen now, gives -1.
int TStringGridAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *own = dynamic_cast<const TStringGridCellAccessible *>(child);
    if (!own || own->table() != this)
        return -1;
    const ShownCells shown(grid());
    const qsizetype col = shown.cols.indexOf(own->gridCol());
    const qsizetype row = shown.rows.indexOf(own->gridRow());
    if (col < 0 || row < 0)
        return -1;
    return int(row * shown.cols.size() + col);
}

QAccessibleInterface *TStringGridAccessible::childAt(int x, int y) const
{
    const TStringGrid *g = grid();
    const QPoint point = g->viewport()->mapFromGlobal(QPoint(x, y));
    // Tested first because cellAt() does not look at the view's extent and would name a cell
    // beyond its right or bottom edge.
    if (!g->viewport()->rect().contains(point))
        return nullptr;
    const GridCell pos = g->cellGeometry().cellAt(point);
    if (!pos.isValid())
        return nullptr;
    return cell(pos.col, pos.row);
}

void *TStringGridAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast must be made here: the table interface is a second base class with an address of
    // its own, and a void pointer cannot be adjusted later.
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

// Takes the row first and counts data cells from 0, while cell() takes the column first and counts
// the fixed ones. With one fixed row and column, cellAt(0, 2) is cell(3, 1).
QAccessibleInterface *TStringGridAccessible::cellAt(int row, int column) const
{
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return nullptr;
    const TStringGrid *g = grid();
    return cell(column + g->fixedCols(), row + g->fixedRows());
}

// The selection is a rectangle of data cells, as wide and high as the counts allow.
qint64 TStringGridAccessible::selectedCount() const
{
    return grid()->selectedCellCount();
}

// Two full dimensions can hold more cells than an int counts; the number then stops at INT_MAX.
int TStringGridAccessible::selectedCellCount() const
{
    return int(std::min<qint64>(selectedCount(), INT_MAX));
}

QList<QAccessibleInterface *> TStringGridAccessible::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    // A larger selection gives an empty list, though selectedCellCount() still tells its size. The
    // limit keeps a client from making millions of objects, and eviction from deleting cells
    // already in the list.
    if (selectedCount() > MaxListed)
        return cells;
    const QRect selection = grid()->selection();
    for (int row = selection.top(); row <= selection.bottom(); ++row)
        for (int col = selection.left(); col <= selection.right(); ++col)
            cells.append(cell(col, row));
    return cells;
}

// A column's or row's description is what its header shows.
QString TStringGridAccessible::columnDescription(int column) const
{
    const TStringGrid *g = grid();
    if (g->fixedRows() == 0 || column < 0 || column >= columnCount())
        return {};
    // Of several header rows the last is used, the one next to the data: with two fixed rows, grid
    // row 1.
    return TStringGridCellAccessible::headerLabel(g, column + g->fixedCols(), g->fixedRows() - 1);
}

QString TStringGridAccessible::rowDescription(int row) const
{
    const TStringGrid *g = grid();
    if (g->fixedCols() == 0 || row < 0 || row >= rowCount())
        return {};
    return TStringGridCellAccessible::headerLabel(g, g->fixedCols() - 1, row + g->fixedRows());
}

// A column is selected when the selection spans all its data cells; the selection holds no others.
bool TStringGridAccessible::isColumnSelected(int column) const
{
    const TStringGrid *g = grid();
    const QRect selection = g->selection();
    // The index comes from the client unchecked, so the sum is 64-bit: near INT_MAX it would
    // overflow an int. An index out of range just falls outside the selection.
    const qint64 col = qint64(column) + g->fixedCols();
    return col >= selection.left() && col <= selection.right() && selection.top() == g->fixedRows()
           && selection.bottom() == g->rowCount() - 1;
}

bool TStringGridAccessible::isRowSelected(int row) const
{
    const TStringGrid *g = grid();
    const QRect selection = g->selection();
    const qint64 gridRow = qint64(row) + g->fixedRows();
    return gridRow >= selection.top() && gridRow <= selection.bottom() && selection.left() == g->fixedCols()
           && selection.right() == g->colCount() - 1;
}

int TStringGridAccessible::selectedColumnCount() const
{
    const QRect selection = grid()->selection();
    // The selection is a rectangle, so its columns span the same rows and the leftmost answers for
    // the rest. Grid columns 2 to 4 over all data rows give 3; one row short gives 0.
    return isColumnSelected(selection.left() - grid()->fixedCols())
               ? int(qint64(selection.right()) - selection.left() + 1)
               : 0;
}

int TStringGridAccessible::selectedRowCount() const
{
    const QRect selection = grid()->selection();
    return isRowSelected(selection.top() - grid()->fixedRows()) ? int(qint64(selection.bottom()) - selection.top() + 1)
                                                                : 0;
}

QList<int> TStringGridAccessible::selectedColumns() const
{
    QList<int> columns;
    if (selectedColumnCount() > MaxListed)
        return columns;
    // Numbers are those of data columns: a selection from grid column 2 to 4 with one fixed column
    // lists 1, 2, 3.
    for (int i = 0, first = grid()->selection().left() - grid()->fixedCols(); i < selectedColumnCount(); ++i)
        columns.append(first + i);
    return columns;
}

QList<int> TStringGridAccessible::selectedRows() const
{
    QList<int> rows;
    if (selectedRowCount() > MaxListed)
        return rows;
    for (int i = 0, first = grid()->selection().top() - grid()->fixedRows(); i < selectedRowCount(); ++i)
        rows.append(first + i);
    return rows;
}

// Headers are not counted, here or in rowCount(). The result is at least 1, because the grid keeps
// its fixed columns fewer than its columns.
int TStringGridAccessible::columnCount() const
{
    return grid()->colCount() - grid()->fixedCols();
}

int TStringGridAccessible::rowCount() const
{
    return grid()->rowCount() - grid()->fixedRows();
}
