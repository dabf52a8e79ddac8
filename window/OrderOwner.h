#pragma once

#include <QString>

#include <optional>

// A change of order as undo keeps it: the order and the order box's text
// before and after.
struct OrderChange {
    int before;
    QString beforeText;
    int after;
    QString afterText;
};

// The one keeper of the order in force and of everything that shows it: the
// order box's text and the tables' counts. Nothing else sets them; undo and
// redo ask it to.
class OrderOwner {
public:
    virtual int order() const = 0;
    // The order box's text as it stands.
    virtual QString orderText() const = 0;
    // Sets the order and the tables' counts, and the order box's text when
    // one is given (otherwise the box keeps the text typed into it).
    virtual void applyOrder(int order, const std::optional<QString> &text) = 0;

protected:
    ~OrderOwner() = default;
};
