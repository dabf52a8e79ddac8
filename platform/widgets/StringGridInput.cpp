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
    emit contextMenuRequested(event->globalPos());
}
