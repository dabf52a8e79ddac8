#pragma once

#include "OrderState.h"

#include <QList>
#include <QUndoCommand>

#include <optional>

class TForm1;
class TStringGrid;

// One undoable change to the texts of the tables: a paste, a clear, an open
// or a finished cell edit, with the order it set, if any.
class TextsCommand : public QUndoCommand {
public:
    struct Change {
        TStringGrid *grid;
        int col;
        int row;
        QString before;
        QString after;
    };

    TextsCommand(TForm1 &form, const QString &text, QList<Change> changes);

    // The order is set before the texts are written and restored after they are undone.
    void setOrder(const OrderState &before, int order);
    // The changes stand already (a cell edited in place): the first redo has nothing to do.
    void markDone() { done_ = true; }

    qsizetype size() const { return changes_.size(); }

    void redo() override;
    void undo() override;

private:
    TForm1 &form_;
    QList<Change> changes_;
    std::optional<OrderState> orderBefore_;
    int order_ = 0;
    bool done_ = false;
};
