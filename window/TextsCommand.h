#pragma once

#include "OrderOwner.h"

#include <QList>
#include <QUndoCommand>

#include <optional>

class TStringGrid;

// One undoable change to the texts of the tables or to the order: a paste,
// a clear, an open, a finished cell edit or a new order, with the order it
// set, if any.
class TextsCommand : public QUndoCommand {
public:
    struct Change {
        TStringGrid *grid;
        int col;
        int row;
        QString before;
        QString after;
    };

    TextsCommand(OrderOwner &owner, const QString &text, QList<Change> changes);

    // The order is set before the texts are written and restored after they are undone.
    void setOrder(const OrderChange &order) { order_ = order; }
    // The changes stand already (a cell edited in place): the first redo has nothing to do.
    void markDone() { done_ = true; }

    qsizetype size() const { return changes_.size(); }

    void redo() override;
    void undo() override;

private:
    OrderOwner &owner_;
    QList<Change> changes_;
    std::optional<OrderChange> order_;
    bool done_ = false;
};
