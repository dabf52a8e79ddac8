#include "TextsCommand.h"

#include "StringGrid.h"

#include <utility>

TextsCommand::TextsCommand(TForm1 &form, const QString &text, QList<Change> changes)
    : QUndoCommand(text), form_(form), changes_(std::move(changes))
{
}

void TextsCommand::setOrder(const OrderState &before, int order)
{
    orderBefore_ = before;
    order_ = order;
}

void TextsCommand::redo()
{
    if (std::exchange(done_, false))
        return;
    if (orderBefore_)
        OrderState::Apply(form_, order_);
    for (const Change &c : std::as_const(changes_))
        c.grid->setCell(c.col, c.row, c.after);
}

void TextsCommand::undo()
{
    for (auto it = changes_.crbegin(); it != changes_.crend(); ++it)
        it->grid->setCell(it->col, it->row, it->before);
    if (orderBefore_)
        orderBefore_->restore(form_);
}
