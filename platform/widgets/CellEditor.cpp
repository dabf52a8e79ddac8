/*
 * Runs one line edit over the current cell of a grid and reports to the grid by signals. open()
 * must come first, since it creates the line edit that setText(), selectText(), show() and close()
 * work on. An event filter sees the line edit's keys and focus changes before it does, and open_
 * decides whether text changes and focus loss are reported.
 */
#include "CellEditor.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <limits>

CellEditor::CellEditor(QWidget *viewport)
    : viewport_(viewport)
{
}

void CellEditor::create()
{
    edit_ = new QLineEdit(viewport_);
    edit_->setFrame(false);
    edit_->setMaxLength(std::numeric_limits<int>::max()); // a cell holds any text
    edit_->setFocusPolicy(Qt::ClickFocus);
    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (open_)
            emit textChanged(text);
    });
}

bool CellEditor::hasFocus() const
{
    return edit_ && edit_->hasFocus();
}

void CellEditor::open(int col, int row, const QString &cellText)
{
    if (!edit_)
        create();
    // before_ must keep the text from before editing, so a repeated open() does not overwrite it.
    if (!open_) {
        before_ = cellText;
        col_ = col;
        row_ = row;
    }
    open_ = true;
}

void CellEditor::setText(const QString &text)
{
    edit_->setText(text);
}

void CellEditor::selectText(bool whole)
{
    if (whole)
        edit_->selectAll();
    else
        edit_->end(false);
}

void CellEditor::show()
{
    edit_->show();
    edit_->setFocus(Qt::OtherFocusReason);
}

void CellEditor::close(QWidget *focusTo)
{
    // Cleared before the focus moves, or the event filter would emit focusLost() for this very
    // close.
    open_ = false;
    // Hiding a focused editor would pass the focus on to the next widget.
    if (focusTo && edit_->hasFocus())
        focusTo->setFocus(Qt::OtherFocusReason);
    edit_->hide();
}

void CellEditor::place(const QRect &cell, const QSize &cellSize)
{
    if (!open_)
        return;
    // Moved, not hidden, so that it keeps the focus. A 64 × 20 cell puts it at (-80, -36), 16
    // pixels clear of the viewport's edges.
    if (cell.isNull())
        edit_->setGeometry(QRect(QPoint(-cellSize.width() - 16, -cellSize.height() - 16), cellSize));
    else
        edit_->setGeometry(cell);
}

bool CellEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != edit_)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress)
        return key(*static_cast<QKeyEvent *>(event));
    if (event->type() == QEvent::FocusOut && open_) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            emit focusLost();
    }
    return false;
}

// The keys that leave the cell are the grid's, and so is paste when it is given a handler.
bool CellEditor::key(const QKeyEvent &event)
{
    // Checked first, and returning true keeps the event from the line edit, which would paste as
    // well.
    if (paste_ && event.matches(QKeySequence::Paste)) {
        paste_();
        return true;
    }
    switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        emit moveKey(event);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit enterPressed();
        return true;
    default:
        return false;
    }
}
