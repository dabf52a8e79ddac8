#pragma once

#include <QList>
#include <QString>

#include <functional>

// The order and the texts of A and B that the shown X was solved from. X is
// stale while the tables hold anything else, and after a later solve failed.
class SolvedTexts {
public:
    // After a successful solve of the given order: a(row, column) and b(row)
    // are the texts that were read, counted from 1.
    void record(int order, const std::function<QString(int row, int column)> &a,
                const std::function<QString(int row)> &b);
    // A later solve failed: X stays on screen but answers none of it.
    void markFailed() { failed_ = true; }

    // A text of A or B is now the given one.
    void aChanged(int row, int column, const QString &text);
    void bChanged(int row, const QString &text);

    // Nothing solved yet: nothing to be stale.
    bool isEmpty() const { return order_ == 0; }
    int order() const { return order_; }
    // The text that was read at row, column (both from 1; B's column is
    // order + 1).
    const QString &text(int row, int column) const { return texts_[qsizetype(row - 1) * (order_ + 1) + (column - 1)]; }
    bool isStale(int order) const { return !isEmpty() && (failed_ || order != order_ || differing_ > 0); }

private:
    void changed(int row, int column, const QString &text);

    int order_ = 0;
    // Row by row, n + 1 texts a row: A's n, then B's.
    QList<QString> texts_;
    QList<bool> differs_;
    int differing_ = 0;
    bool failed_ = false;
};
