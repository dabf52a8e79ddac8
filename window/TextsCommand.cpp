/*
 * Replays stored cell texts and the order, if one was set, in either direction; undo() mirrors
 * redo() step by step.
 */
#include "TextsCommand.h"

#include "StringGrid.h"

#include <utility>

TextsCommand::TextsCommand(OrderOwner &owner, const QString &text, QList<Change> changes)
    : QUndoCommand(text), owner_(owner), changes_(std::move(changes))
{
}

void TextsCommand::redo()
{
    if (std::exchange(done_, false))
        return;
    if (order_)
        owner_.applyOrder(order_->after, order_->afterText);
    for (const Change &c : std::as_const(changes_))
        c.grid->setCell(c.col, c.row, c.after);
}

void TextsCommand::undo()
{
    // Backwards, so a cell listed twice, a to b then b to c, ends at a.
    for (auto it = changes_.crbegin(); it != changes_.crend(); ++it)
        it->grid->setCell(it->col, it->row, it->before);
    if (order_)
        owner_.applyOrder(order_->before, order_->beforeText);
}
