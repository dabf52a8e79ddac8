/*
 * Remembers the texts a solve read and keeps a running count of those that now differ, so that
 * asking for staleness needs no rescan of the tables.
 */
#include "SolvedTexts.h"

void SolvedTexts::record(int order, const std::function<QString(int row, int column)> &a,
                         const std::function<QString(int row)> &b)
{
    order_ = order;
    texts_.clear();
    texts_.reserve(qsizetype(order) * (order + 1));
    for (int i = 1; i <= order; ++i) {
        for (int j = 1; j <= order; ++j)
            texts_.append(a(i, j));
        texts_.append(b(i));
    }
    differs_.fill(false, texts_.size());
    differing_ = 0;
    failed_ = false;
}

void SolvedTexts::aChanged(int row, int column, const QString &text)
{
    // Column order_ + 1 would land in B's slot, so A's columns are bounded here.
    if (column >= 1 && column <= order_)
        changed(row, column, text);
}

void SolvedTexts::bChanged(int row, const QString &text)
{
    changed(row, order_ + 1, text);
}

// Counting the differing texts keeps each change to one comparison.
void SolvedTexts::changed(int row, int column, const QString &text)
{
    if (row < 1 || row > order_)
        return;
    // For order 3 a row takes 4 slots: row 2, column 1 is at 1 * 4 + 0 = 4.
    const qsizetype at = qsizetype(row - 1) * (order_ + 1) + (column - 1);
    const bool differs = text != texts_[at];
    if (differs != differs_[at]) {
        differs_[at] = differs;
        differing_ += differs ? 1 : -1;
    }
}
