#include "StringGrid.h"

#include "StringGridAccessible.h"

#include <QKeyEvent>

// The cell editor over the current cell: the keys that open it, what it
// writes, and what closing it reports.

namespace {

bool isTyping(const QKeyEvent *event)
{
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint()
           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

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

// Typed text belongs to the cell, not to one-letter shortcuts of the window.
bool TStringGrid::takesTyping(const QKeyEvent *event) const
{
    return editingEnabled_ && isTyping(event);
}

// The editor takes the focus before its text changes, as item views do: a
// screen reader hears it named on the very key that opens it, and the text
// and caret events that follow come from what it already holds as focused.
void TStringGrid::openEditor(const QString &text, bool selectAll)
{
    scrollToCurrent();
    editor_.open(col_, row_, cell(col_, row_));
    placeEditor();
    TStringGridAccessible::editorOpened(this);
    editor_.show();
    editor_.setText(text);
    setCell(col_, row_, text);
    editor_.selectText(selectAll);
}

void TStringGrid::closeEditor(bool refocus)
{
    editor_.close(refocus ? this : nullptr);
    updateCell(col_, row_);
    const int col = editor_.col();
    const int row = editor_.row();
    const QString before = editor_.openedOn();
    if (const QString after = cell(col, row); after != before)
        emit cellEdited(col, row, before, after);
    TStringGridAccessible::editorClosed(this);
}

void TStringGrid::finishEditing()
{
    if (editor_.isOpen())
        closeEditor(true);
}

// The text it opened on is written back first, so closing reports no edit.
void TStringGrid::cancelEditing()
{
    if (!editor_.isOpen())
        return;
    setCell(editor_.col(), editor_.row(), editor_.openedOn());
    closeEditor(true);
}

// Up, Down and the page keys leave the cell, and the editor with it.
void TStringGrid::editorMoveKey(const QKeyEvent &event)
{
    navigate(&event);
    finishEditing();
}

void TStringGrid::placeEditor()
{
    if (editor_.isOpen())
        editor_.place(cellGeometry().cellRect(col_, row_), QSize(colWidth(col_), rowHeight_));
}

bool TStringGrid::focusNextPrevChild(bool next)
{
    // From inside the editor the chain must go on from the grid itself, or
    // Shift+Tab would only come back to the grid.
    finishEditing();
    return QAbstractScrollArea::focusNextPrevChild(next);
}
