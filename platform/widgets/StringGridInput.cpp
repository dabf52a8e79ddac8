#include "StringGrid.h"

#include "StringGridAccessible.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>

// Where keys, the focus and the right button go.

namespace {

// Delete on the keypad with Num Lock off, which a shortcut for Delete would otherwise take.
bool isKeypadDelete(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Delete && (event->modifiers() & Qt::KeypadModifier);
}

} // namespace

bool TStringGrid::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (takesTyping(key) || isKeypadDelete(key)) {
            event->accept();
            return true;
        }
    }
    const bool result = QAbstractScrollArea::event(event);
    if (event->type() == QEvent::StyleChange)
        updateScrollBars();
    return result;
}

void TStringGrid::keyPressEvent(QKeyEvent *event)
{
    if (navigate(event))
        return;
    if (editingEnabled_ && startEditing(event))
        return;
    // Unused keys go on to the window, which has one-letter accelerators.
    event->ignore();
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

void TStringGrid::contextMenuEvent(QContextMenuEvent *event)
{
    finishEditing();
    // As in a spreadsheet: a right click outside the selection first makes
    // its cell current, one inside it keeps the selection for the menu.
    if (event->reason() == QContextMenuEvent::Mouse) {
        const GridCell pos = cellGeometry().cellAt(event->pos());
        if (pos.col >= fixedCols_ && pos.row >= fixedRows_ && !isSelected(pos.col, pos.row))
            moveTo(pos.col, pos.row, false);
    }
    emit contextMenuRequested(event->globalPos());
}
