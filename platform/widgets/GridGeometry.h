#pragma once

#include <QList>
#include <QMap>
#include <QPoint>
#include <QRect>

// Where a grid's cells stand, as plain numbers: no widget, so it can be asked
// about any count, and painting, the mouse, scrolling and screen readers all
// ask the same one. Counts may reach INT_MAX, so offsets are 64-bit.

// One axis: `count` cells, the first `fixed` held in place and the rest
// scrolled by whole cells. Every cell is `size` pixels and a one-pixel line,
// except those in `sizes`: only the cells set apart are kept, so a few wide
// columns cost nothing at INT_MAX cells.
struct GridAxis {
    int count = 1;
    int fixed = 0;
    int size = 0;
    // The view: scrolled cells out of sight before the first shown, the
    // scrolled cells a page turns, the most that can be scrolled out, and
    // the pixels along the axis.
    int scrolled = 0;
    int page = 1;
    int lastScroll = 0;
    int extent = 0;
    // Cell sizes that differ from `size`, by index.
    QMap<int, int> sizes;

    qint64 pitch() const { return qint64(size) + 1; }
    int sizeOf(int index) const { return sizes.value(index, size); }
    // The pixels cells from `from` up to `to` (not included) take, lines included.
    qint64 span(int from, int to) const;
    int scrollable() const { return count - fixed; }
    // The first scrolled cell in view.
    int first() const { return fixed + scrolled; }
    bool scrolledPast(int index) const { return index >= fixed && index < first(); }
    // Where the cell begins in the view, whether or not it is shown.
    qint64 offset(int index) const;
    // The cell under a pixel, or -1.
    int indexAt(int pixel) const;
    // The cell a drag to the pixel reaches: past the view's ends, one beyond
    // the shown ones, so that dragging scrolls.
    int dragIndex(int pixel) const;
    // The cells on screen: the fixed ones, then the scrolled ones from the first.
    QList<int> visible() const;

    // Scrollable cells from the first shown that fit whole into an extent,
    // at most as many as there are.
    int fitting(qint64 extent) const;
    // How far the axis scrolls in an extent: a cell larger than the view
    // still gets a position of its own.
    int scrollRange(qint64 extent) const;
    // The scroll that brings the cell into view, whole where it can be; the
    // present one if it is.
    int scrollShowing(int index) const;
    // The scroll and the index a number of pages away, kept in range.
    int scrollByPages(int pages) const;
    int indexByPages(int index, int pages) const;

private:
    // How many cells from `from` on (or, backwards, ending before `from`)
    // fit whole into `room`, stopping at `limit`.
    int fitForward(int from, qint64 room, int limit) const;
    int fitBackward(int from, qint64 room, int limit) const;
};

// A cell's place, or none (both -1).
struct GridCell {
    int col = -1;
    int row = -1;
    bool isValid() const { return col >= 0 && row >= 0; }
};

struct GridGeometry {
    GridAxis cols;
    GridAxis rows;

    // The cell's interior in view coordinates, or a null rectangle when it is
    // not on screen.
    QRect cellRect(int col, int row) const;
    GridCell cellAt(const QPoint &point) const;

    // One number for a cell, as texts and screen readers' cell objects are kept.
    static quint64 key(int col, int row) { return (quint64(quint32(col)) << 32) | quint32(row); }
    static GridCell cellOf(quint64 key) { return {int(quint32(key >> 32)), int(quint32(key))}; }
};

// How many cells a rectangle of cells holds, counted in 64 bits.
inline qint64 CellCount(const QRect &cells)
{
    return (qint64(cells.right()) - cells.left() + 1) * (qint64(cells.bottom()) - cells.top() + 1);
}
