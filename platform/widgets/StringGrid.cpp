#include "StringGrid.h"
#include "CutMiddle.h"
#include "StringGridAccessible.h"
#include "SystemText.h"

#include <limits>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionSlider>
#include <QTextDocument>
#include <QToolTip>
#include <qdrawutil.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

// Between a cell's edges and its text.
constexpr int TextMargin = 2;
// Longer texts are shortened in their middle for a tooltip.
constexpr qsizetype ToolTipLength = 1000;

bool isTyping(const QKeyEvent *event)
{
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint()
           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// The room a scroll bar takes from the viewport, as QAbstractScrollArea lays it out.
int scrollBarRoom(const QAbstractScrollArea *area, QScrollBar *bar, Qt::Orientation orientation)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    const int overlap = bar->style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarOverlap, &option, bar);
    const QSize hint = bar->sizeHint();
    int room = overlap ? 0 : (orientation == Qt::Vertical ? hint.width() : hint.height());
    if (area->frameStyle() != QFrame::NoFrame
        && area->style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, area))
        room += area->style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, nullptr, area) + overlap;
    return room;
}

} // namespace

TStringGrid::TStringGrid(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    updateScrollBars();
    TStringGridAccessible::installFactory();
}

void TStringGrid::setColCount(int count)
{
    count = std::max(count, 1);
    if (count <= fixedCols_)
        fixedCols_ = count - 1;
    colCount_ = count;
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
    updateScrollBars();
    scrollToCurrent();
    placeEditor();
    viewport()->update();
}

void TStringGrid::setDefaultRowHeight(int pixels)
{
    rowHeight_ = std::max(pixels, 0);
    updateScrollBars();
    scrollToCurrent();
    placeEditor();
    viewport()->update();
}

void TStringGrid::setEditingEnabled(bool on)
{
    editingEnabled_ = on;
    if (!on && editorOpen_)
        closeEditor(true);
}

quint64 TStringGrid::key(int col, int row)
{
    return (quint64(quint32(col)) << 32) | quint32(row);
}

QString TStringGrid::cell(int col, int row) const
{
    return texts_.value(key(col, row));
}

void TStringGrid::setCell(int col, int row, const QString &text)
{
    const bool changed = cell(col, row) != text;
    if (text.isEmpty())
        texts_.remove(key(col, row));
    else
        texts_.insert(key(col, row), text);
    if (editorOpen_ && col == col_ && row == row_ && editor_->text() != text)
        editor_->setText(text);
    updateCell(col, row);
    TStringGridAccessible::cellTextChanged(this, col, row);
    if (changed)
        emit cellTextChanged(col, row, text);
}

void TStringGrid::setCurrentCell(int col, int row)
{
    moveTo(col, row, false);
}

QRect TStringGrid::selection() const
{
    return QRect(QPoint(std::min(col_, anchorCol_), std::min(row_, anchorRow_)),
                 QPoint(std::max(col_, anchorCol_), std::max(row_, anchorRow_)));
}

qint64 TStringGrid::selectedCellCount() const
{
    const QRect area = selection();
    return (qint64(area.right()) - area.left() + 1) * (qint64(area.bottom()) - area.top() + 1);
}

int TStringGrid::leftCol() const
{
    return fixedCols_ + horizontalScrollBar()->value();
}

int TStringGrid::topRow() const
{
    return fixedRows_ + verticalScrollBar()->value();
}

bool TStringGrid::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && editingEnabled_
        && isTyping(static_cast<QKeyEvent *>(event))) {
        // Typed text belongs to the cell, not to one-letter shortcuts of the window.
        event->accept();
        return true;
    }
    const bool result = QAbstractScrollArea::event(event);
    if (event->type() == QEvent::StyleChange)
        updateScrollBars();
    return result;
}

bool TStringGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != editor_)
        return QAbstractScrollArea::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress)
        return editorKey(static_cast<QKeyEvent *>(event));
    if (event->type() == QEvent::FocusOut && editorOpen_) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            closeEditor(false);
    }
    return false;
}

bool TStringGrid::editorKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        navigate(event);
        if (editorOpen_)
            closeEditor(true);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        closeEditor(true);
        return true;
    default:
        return false;
    }
}

bool TStringGrid::focusNextPrevChild(bool next)
{
    // From inside the editor the chain must go on from the grid itself, or
    // Shift+Tab would only come back to the grid.
    if (editorOpen_)
        closeEditor(true);
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TStringGrid::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    updateCell(col_, row_);
    TStringGridAccessible::focusEntered(this);
}

void TStringGrid::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    updateCell(col_, row_);
}

void TStringGrid::keyPressEvent(QKeyEvent *event)
{
    if (exchangeKey(event))
        return;
    if (navigate(event))
        return;
    if (editingEnabled_ && startEditing(event))
        return;
    // Unused keys go on to the window, which has one-letter accelerators.
    event->ignore();
}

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
    case Qt::Key_PageDown: {
        // The view turns a page along with the current cell.
        const qint64 page = event->key() == Qt::Key_PageUp ? -pageSize(Axis::Rows) : pageSize(Axis::Rows);
        QScrollBar *bar = verticalScrollBar();
        bar->setValue(int(std::clamp<qint64>(bar->value() + page, 0, bar->maximum())));
        moveTo(col_, int(std::clamp<qint64>(row_ + page, fixedRows_, rowCount_ - 1)), extend);
        return true;
    }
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

bool TStringGrid::startEditing(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        openEditor(cell(col_, row_), false);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        openEditor(cell(col_, row_), true);
        return true;
    case Qt::Key_Backspace:
        openEditor(QString(), false);
        return true;
    default:
        if (!isTyping(event))
            return false;
        openEditor(event->text(), false);
        return true;
    }
}

void TStringGrid::moveTo(int col, int row, bool extend)
{
    col = std::clamp(col, fixedCols_, colCount_ - 1);
    row = std::clamp(row, fixedRows_, rowCount_ - 1);
    const bool moved = col != col_ || row != row_;
    col_ = col;
    row_ = row;
    if (!extend) {
        anchorCol_ = col;
        anchorRow_ = row;
    }
    if (moved && editorOpen_)
        closeEditor(true);
    scrollToCurrent();
    viewport()->update();
    TStringGridAccessible::currentChanged(this);
}

void TStringGrid::clampCurrent()
{
    anchorCol_ = std::clamp(anchorCol_, fixedCols_, colCount_ - 1);
    anchorRow_ = std::clamp(anchorRow_, fixedRows_, rowCount_ - 1);
    const int col = std::clamp(col_, fixedCols_, colCount_ - 1);
    const int row = std::clamp(row_, fixedRows_, rowCount_ - 1);
    if ((col != col_ || row != row_) && editorOpen_)
        closeEditor(true);
    col_ = col;
    row_ = row;
    updateScrollBars();
    scrollToCurrent();
    placeEditor();
    viewport()->update();
    TStringGridAccessible::shapeChanged(this);
}

void TStringGrid::scrollToCurrent()
{
    const auto scrollTo = [](QScrollBar *bar, int index, int first, int fixed) {
        if (index < fixed)
            return;
        if (index < first)
            bar->setValue(index - fixed);
        else if (index >= qint64(first) + bar->pageStep())
            bar->setValue(int(qint64(index) - bar->pageStep() + 1 - fixed));
    };
    scrollTo(horizontalScrollBar(), col_, leftCol(), fixedCols_);
    scrollTo(verticalScrollBar(), row_, topRow(), fixedRows_);
}

void TStringGrid::openEditor(const QString &text, bool selectAll)
{
    if (!editor_) {
        editor_ = new QLineEdit(viewport());
        editor_->setFrame(false);
        editor_->setMaxLength(std::numeric_limits<int>::max()); // a cell holds any text
        editor_->setFocusPolicy(Qt::ClickFocus);
        editor_->installEventFilter(this);
        connect(editor_, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (editorOpen_)
                setCell(col_, row_, text);
        });
    }
    scrollToCurrent();
    if (!editorOpen_) {
        editBefore_ = cell(col_, row_);
        editCol_ = col_;
        editRow_ = row_;
    }
    editorOpen_ = true;
    editor_->setText(text);
    setCell(col_, row_, text);
    if (selectAll)
        editor_->selectAll();
    else
        editor_->end(false);
    placeEditor();
    TStringGridAccessible::editorOpened(this);
    editor_->show();
    editor_->setFocus(Qt::OtherFocusReason);
}

void TStringGrid::closeEditor(bool refocus)
{
    editorOpen_ = false;
    // Hiding a focused editor would pass the focus on to the next widget.
    if (editor_->hasFocus() && refocus)
        setFocus(Qt::OtherFocusReason);
    editor_->hide();
    updateCell(col_, row_);
    if (const QString after = cell(editCol_, editRow_); after != editBefore_)
        emit cellEdited(editCol_, editRow_, editBefore_, after);
    TStringGridAccessible::editorClosed(this);
}

void TStringGrid::placeEditor()
{
    if (!editorOpen_)
        return;
    const QRect rect = cellRect(col_, row_);
    if (rect.isNull())
        editor_->setGeometry(-colWidth_ - 16, -rowHeight_ - 16, colWidth_, rowHeight_);
    else
        editor_->setGeometry(rect);
}

void TStringGrid::updateScrollBars()
{
    if (updatingScrollBars_)
        return;
    updatingScrollBars_ = true;
    const QSize room = maximumViewportSize();
    const int vRoom = scrollBarRoom(this, verticalScrollBar(), Qt::Vertical);
    const int hRoom = scrollBarRoom(this, horizontalScrollBar(), Qt::Horizontal);
    // Each bar narrows the other axis, so settle both together.
    int width = room.width();
    int height = room.height();
    for (int pass = 0; pass < 2; ++pass) {
        width = room.width() - (hiddenCount(Axis::Rows, height) ? vRoom : 0);
        height = room.height() - (hiddenCount(Axis::Cols, width) ? hRoom : 0);
    }
    const auto setBar = [this](QScrollBar *bar, Axis axis, int extent) {
        bar->setRange(0, hiddenCount(axis, extent));
        bar->setPageStep(std::max(visibleCount(axis, extent), 1));
        bar->setSingleStep(1);
    };
    setBar(horizontalScrollBar(), Axis::Cols, width);
    setBar(verticalScrollBar(), Axis::Rows, height);
    updatingScrollBars_ = false;
}

void TStringGrid::updateCell(int col, int row)
{
    const QRect rect = cellRect(col, row);
    if (!rect.isNull())
        viewport()->update(rect.adjusted(-1, -1, 1, 1));
}

// Scrollable cells that fit whole into the extent, at most all of them.
int TStringGrid::visibleCount(Axis axis, qint64 viewportExtent) const
{
    const bool cols = axis == Axis::Cols;
    const qint64 pitch = qint64(cols ? colWidth_ : rowHeight_) + 1;
    const qint64 fixed = cols ? fixedCols_ : fixedRows_;
    const qint64 scrollable = qint64(cols ? colCount_ : rowCount_) - fixed;
    const qint64 room = viewportExtent + 1 - fixed * pitch;
    return int(std::clamp<qint64>(room / pitch, 0, scrollable));
}

// How far the axis scrolls: a cell larger than the view still gets a position of its own.
int TStringGrid::hiddenCount(Axis axis, qint64 viewportExtent) const
{
    const int scrollable = axis == Axis::Cols ? colCount_ - fixedCols_ : rowCount_ - fixedRows_;
    return scrollable - std::clamp(visibleCount(axis, viewportExtent), 1, scrollable);
}

int TStringGrid::pageSize(Axis axis) const
{
    return (axis == Axis::Cols ? horizontalScrollBar() : verticalScrollBar())->pageStep();
}

qint64 TStringGrid::cellOffset(Axis axis, int index) const
{
    const bool cols = axis == Axis::Cols;
    const qint64 pitch = qint64(cols ? colWidth_ : rowHeight_) + 1;
    const qint64 fixed = cols ? fixedCols_ : fixedRows_;
    if (index < fixed)
        return index * pitch;
    return fixed * pitch + (qint64(index) - (cols ? leftCol() : topRow())) * pitch;
}

// The index under a pixel; fixed cells stay put, the rest scroll.
int TStringGrid::cellIndexAt(Axis axis, int pixel) const
{
    const bool cols = axis == Axis::Cols;
    const qint64 pitch = qint64(cols ? colWidth_ : rowHeight_) + 1;
    const qint64 fixed = cols ? fixedCols_ : fixedRows_;
    const qint64 count = cols ? colCount_ : rowCount_;
    qint64 index;
    if (pixel < 0)
        index = -1;
    else if (pixel < fixed * pitch)
        index = pixel / pitch;
    else
        index = (cols ? leftCol() : topRow()) + (pixel - fixed * pitch) / pitch;
    return index < count ? int(index) : -1;
}

// The cell's interior in viewport coordinates, or a null rectangle when it is off screen.
QRect TStringGrid::cellRect(int col, int row) const
{
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        return {};
    if ((col >= fixedCols_ && col < leftCol()) || (row >= fixedRows_ && row < topRow()))
        return {};
    const qint64 x = cellOffset(Axis::Cols, col);
    const qint64 y = cellOffset(Axis::Rows, row);
    if (x >= viewport()->width() || y >= viewport()->height())
        return {};
    return QRect(int(x), int(y), colWidth_, rowHeight_);
}

TStringGrid::CellPos TStringGrid::cellAt(const QPoint &point) const
{
    const int col = cellIndexAt(Axis::Cols, point.x());
    const int row = cellIndexAt(Axis::Rows, point.y());
    if (col < 0 || row < 0)
        return {};
    return {col, row};
}

void TStringGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const CellPos pos = cellAt(event->position().toPoint());
    if (pos.col < fixedCols_ || pos.row < fixedRows_)
        return;
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    pressedOnCurrent_ = !extend && pos.col == col_ && pos.row == row_;
    dragging_ = true;
    moveTo(pos.col, pos.row, extend);
}

void TStringGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    const int col = dragIndex(Axis::Cols, point.x());
    const int row = dragIndex(Axis::Rows, point.y());
    if (col != col_ || row != row_)
        pressedOnCurrent_ = false;
    moveTo(col, row, true);
}

// Dragging past the scrolling part reaches one cell beyond it, which scrolls the view.
int TStringGrid::dragIndex(Axis axis, int pixel) const
{
    const bool cols = axis == Axis::Cols;
    const int first = cols ? leftCol() : topRow();
    if (pixel < cellOffset(axis, first))
        return first - 1;
    if (pixel >= (cols ? viewport()->width() : viewport()->height()))
        return int(std::min<qint64>(qint64(first) + pageSize(axis), INT_MAX));
    const int index = cellIndexAt(axis, pixel);
    return index < 0 ? (cols ? colCount_ : rowCount_) - 1 : index;
}

void TStringGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (!dragging_ || event->button() != Qt::LeftButton)
        return;
    dragging_ = false;
    const CellPos pos = cellAt(event->position().toPoint());
    if (pressedOnCurrent_ && editingEnabled_ && pos.col == col_ && pos.row == row_)
        openEditor(cell(col_, row_), true);
    pressedOnCurrent_ = false;
}

void TStringGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    scrollToCurrent();
    placeEditor();
}

void TStringGrid::scrollContentsBy(int, int dy)
{
    placeEditor();
    viewport()->update();
    if (dy)
        emit topRowChanged(topRow());
}

bool TStringGrid::hasGridFocus() const
{
    return hasFocus() || (editor_ && editor_->hasFocus());
}

bool TStringGrid::isSelected(int col, int row) const
{
    return col >= std::min(col_, anchorCol_) && col <= std::max(col_, anchorCol_)
           && row >= std::min(row_, anchorRow_) && row <= std::max(row_, anchorRow_);
}

void TStringGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.setFont(font());
    const QRect area = viewport()->rect();
    painter.fillRect(event->rect(), palette().color(QPalette::Base));

    const auto visible = [this](Axis axis, int extent) {
        const bool cols = axis == Axis::Cols;
        const int fixed = cols ? fixedCols_ : fixedRows_;
        const int count = cols ? colCount_ : rowCount_;
        QList<int> indexes;
        for (int i = 0; i < fixed && cellOffset(axis, i) < extent; ++i)
            indexes.append(i);
        for (int i = cols ? leftCol() : topRow(); i < count && cellOffset(axis, i) < extent; ++i)
            indexes.append(i);
        return indexes;
    };
    const QList<int> cols = visible(Axis::Cols, area.width());
    const QList<int> rows = visible(Axis::Rows, area.height());
    if (cols.isEmpty() || rows.isEmpty())
        return;

    // The grid lines are what the cells leave uncovered.
    const qint64 right = cellOffset(Axis::Cols, cols.last()) + colWidth_ + 1;
    const qint64 bottom = cellOffset(Axis::Rows, rows.last()) + rowHeight_ + 1;
    painter.fillRect(QRect(0, 0, int(std::min<qint64>(right, area.width())), int(std::min<qint64>(bottom, area.height()))),
                     palette().color(QPalette::Mid));
    for (int row : rows) {
        for (int col : cols) {
            const QRect rect(int(cellOffset(Axis::Cols, col)), int(cellOffset(Axis::Rows, row)), colWidth_, rowHeight_);
            if (rect.intersects(event->rect()))
                paintCell(painter, col, row, rect);
        }
    }
}

void TStringGrid::paintCell(QPainter &painter, int col, int row, const QRect &rect)
{
    const QPalette &pal = palette();
    const bool fixed = col < fixedCols_ || row < fixedRows_;
    const bool current = col == col_ && row == row_;
    QPalette::ColorRole textRole = QPalette::Text;
    if (fixed) {
        painter.fillRect(rect, pal.color(QPalette::Button));
        qDrawShadePanel(&painter, rect, pal, false, 1);
        textRole = QPalette::WindowText;
    } else if (isSelected(col, row) && !(current && hasGridFocus())) {
        painter.fillRect(rect, pal.color(QPalette::Highlight));
        textRole = QPalette::HighlightedText;
    } else {
        painter.fillRect(rect, pal.color(QPalette::Base));
    }

    const QString text = shownText(col, row);
    if (!text.isEmpty()) {
        painter.save();
        painter.setClipRect(rect);
        painter.setPen(pal.color(textRole));
        painter.drawText(QPoint(rect.x() + TextMargin, rect.y() + TextMargin + painter.fontMetrics().ascent()), text);
        painter.restore();
    }

    if (current && !fixed && hasGridFocus() && !editorOpen_) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // Some styles draw the rectangle only after keyboard moves; a grid always shows it.
        option.state |= QStyle::State_KeyboardFocusChange;
        option.rect = rect;
        option.backgroundColor = pal.color(QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void TStringGrid::setHeaderNumbers(bool on)
{
    headerNumbers_ = on;
    viewport()->update();
}

QString TStringGrid::shownText(int col, int row) const
{
    QString text = cell(col, row);
    const bool fixed = col < fixedCols_ || row < fixedRows_;
    if (text.isEmpty() && fixed && headerNumbers_ && (col >= fixedCols_ || row >= fixedRows_))
        text = QString::number(col < fixedCols_ ? row : col);
    const int room = colWidth_ - 2 * TextMargin;
    // A cell shows no more characters than it has pixels; the rest need not be measured.
    qsizetype most = std::max(room, 0) + 1;
    if (text.size() > most) {
        if (text.at(most - 1).isHighSurrogate())
            --most;
        text.truncate(most);
        text += u'…';
    }
    return QFontMetrics(font()).elidedText(text, Qt::ElideRight, room);
}

QString TStringGrid::cellToolTip(int col, int row) const
{
    QStringList lines;
    QString text = cell(col, row);
    if (!text.isEmpty() && shownText(col, row) != text) {
        if (text.size() > ToolTipLength)
            text = CutMiddle(text, ToolTipLength / 2, text.size() - (ToolTipLength - ToolTipLength / 2 - 1));
        lines << text;
    }
    if (toolTipProvider_)
        if (const QString more = toolTipProvider_(col, row); !more.isEmpty())
            lines << more;
    return lines.join(u'\n');
}

void TStringGrid::setToolTipProvider(std::function<QString(int col, int row)> provider)
{
    toolTipProvider_ = std::move(provider);
}

void TStringGrid::setTopRow(int row)
{
    verticalScrollBar()->setValue(int(std::clamp<qint64>(qint64(row) - fixedRows_, 0, verticalScrollBar()->maximum())));
}

bool TStringGrid::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const CellPos pos = cellAt(help->pos());
    const QString tip = pos.col < 0 ? QString() : cellToolTip(pos.col, pos.row);
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        // Shown as typed: markup in a cell is text.
        QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(tip, Qt::WhiteSpacePre), viewport(),
                           cellRect(pos.col, pos.row));
    }
    return true;
}

void TStringGrid::finishEditing()
{
    if (editorOpen_)
        closeEditor(true);
}

void TStringGrid::setSelection(const QRect &cells)
{
    moveTo(cells.right(), cells.bottom(), false);
    moveTo(cells.left(), cells.top(), true);
}

void TStringGrid::selectAll()
{
    setSelection(QRect(QPoint(fixedCols_, fixedRows_), QPoint(colCount_ - 1, rowCount_ - 1)));
}

QString TStringGrid::selectionText() const
{
    if (selectedCellCount() > MaxCopiedCells)
        return {};
    const QRect area = selection();
    CellRows rows;
    rows.reserve(area.height());
    for (int row = area.top(); row <= area.bottom(); ++row) {
        QStringList cells;
        cells.reserve(area.width());
        for (int col = area.left(); col <= area.right(); ++col)
            cells << cell(col, row);
        rows << cells;
    }
    return JoinCells(rows, false);
}

bool TStringGrid::copySelection()
{
    if (const qint64 cells = selectedCellCount(); cells > MaxCopiedCells) {
        emit copyRefused(cells);
        return false;
    }
    QGuiApplication::clipboard()->setText(selectionText());
    return true;
}

QList<QPoint> TStringGrid::filledCells(const QRect &area) const
{
    QList<QPoint> cells;
    if (qint64(area.width()) * area.height() <= texts_.size()) {
        for (int row = area.top(); row <= area.bottom(); ++row)
            for (int col = area.left(); col <= area.right(); ++col)
                if (texts_.contains(key(col, row)))
                    cells << QPoint(col, row);
        return cells;
    }
    for (auto it = texts_.cbegin(); it != texts_.cend(); ++it) {
        const QPoint pos(int(quint32(it.key() >> 32)), int(quint32(it.key())));
        if (area.contains(pos))
            cells << pos;
    }
    std::sort(cells.begin(), cells.end(),
              [](const QPoint &a, const QPoint &b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
    return cells;
}

// Keys of the clipboard and of clearing; inside an open editor they are the editor's own.
bool TStringGrid::exchangeKey(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return true;
    }
    if (event->matches(QKeySequence::Paste)) {
        requestPaste();
        return true;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return true;
    }
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && editingEnabled_) {
        requestClear();
        return true;
    }
    return false;
}

void TStringGrid::requestPaste()
{
    emit pasteRequested();
}

void TStringGrid::requestClear()
{
    if (editingEnabled_)
        emit clearRequested(selection());
}

QMenu *TStringGrid::createExchangeMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    QAction *copy = menu->addAction(QStringLiteral("Копировать"), this, &TStringGrid::copySelection);
    copy->setEnabled(selectedCellCount() <= MaxCopiedCells);
    QAction *paste = menu->addAction(QStringLiteral("Вставить"), this, &TStringGrid::requestPaste);
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    paste->setEnabled(editingEnabled_ && (pasteOffered_ ? pasteOffered_() : clipboard && clipboard->hasText()));
    QAction *clear = menu->addAction(QStringLiteral("Очистить"), this, &TStringGrid::requestClear);
    clear->setEnabled(editingEnabled_ && !filledCells(selection()).isEmpty());
    menu->addSeparator();
    menu->addAction(QStringLiteral("Выделить всё"), this, &TStringGrid::selectAll);
    return menu;
}

void TStringGrid::contextMenuEvent(QContextMenuEvent *event)
{
    finishEditing();
    const std::unique_ptr<QMenu> menu(createExchangeMenu(this));
    menu->exec(event->globalPos());
}
