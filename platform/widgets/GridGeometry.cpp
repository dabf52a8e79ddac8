#include "GridGeometry.h"

#include <algorithm>
#include <climits>
#include <iterator>

qint64 GridAxis::span(int from, int to) const
{
    if (to <= from)
        return 0;
    qint64 pixels = (qint64(to) - from) * pitch();
    for (auto it = sizes.lowerBound(from); it != sizes.end() && it.key() < to; ++it)
        pixels += qint64(it.value()) - size;
    return pixels;
}

// Runs of cells of the common size are counted by division, the few set
// apart one by one.
int GridAxis::fitForward(int from, qint64 room, int limit) const
{
    qint64 fit = 0;
    int index = from;
    auto it = sizes.lowerBound(from);
    while (index < limit && room >= 0) {
        const int runEnd = it != sizes.end() && it.key() < limit ? it.key() : limit;
        const qint64 run = qint64(runEnd) - index;
        const qint64 taken = std::min(run, room / pitch());
        fit += taken;
        if (taken < run || runEnd == limit)
            break;
        room -= run * pitch();
        const qint64 own = qint64(it.value()) + 1;
        if (own > room)
            break;
        ++fit;
        room -= own;
        index = runEnd + 1;
        ++it;
    }
    return int(fit);
}

int GridAxis::fitBackward(int from, qint64 room, int limit) const
{
    qint64 fit = 0;
    int index = from; // one past the next cell to take
    auto it = sizes.lowerBound(from);
    while (index > limit && room >= 0) {
        const bool special = it != sizes.begin() && std::prev(it).key() >= limit;
        const int runStart = special ? std::prev(it).key() + 1 : limit;
        const qint64 run = qint64(index) - runStart;
        const qint64 taken = std::min(run, room / pitch());
        fit += taken;
        if (taken < run || !special)
            break;
        room -= run * pitch();
        --it;
        const qint64 own = qint64(it.value()) + 1;
        if (own > room)
            break;
        ++fit;
        room -= own;
        index = it.key();
    }
    return int(fit);
}

qint64 GridAxis::offset(int index) const
{
    if (index < fixed)
        return span(0, index);
    const qint64 fixedEnd = span(0, fixed);
    return index >= first() ? fixedEnd + span(first(), index) : fixedEnd - span(index, first());
}

// Fixed cells stay put, the rest scroll.
int GridAxis::indexAt(int pixel) const
{
    const qint64 fixedEnd = span(0, fixed);
    qint64 index;
    if (pixel < 0)
        index = -1;
    else if (pixel < fixedEnd)
        index = fitForward(0, pixel, fixed);
    else
        index = qint64(first()) + fitForward(first(), pixel - fixedEnd, count);
    return index < count ? int(index) : -1;
}

int GridAxis::dragIndex(int pixel) const
{
    if (pixel < offset(first()))
        return first() - 1;
    if (pixel >= extent)
        return int(std::min<qint64>(qint64(first()) + page, INT_MAX));
    const int index = indexAt(pixel);
    return index < 0 ? count - 1 : index;
}

QList<int> GridAxis::visible() const
{
    QList<int> indexes;
    qint64 at = 0;
    for (int i = 0; i < fixed && at < extent; at += qint64(sizeOf(i)) + 1, ++i)
        indexes.append(i);
    at = span(0, fixed);
    for (int i = first(); i < count && at < extent; at += qint64(sizeOf(i)) + 1, ++i)
        indexes.append(i);
    return indexes;
}

int GridAxis::fitting(qint64 extent) const
{
    const qint64 room = extent + 1 - span(0, fixed);
    if (room < 0)
        return 0;
    // Past the last cell the room counts in cells of the common size, so a
    // view scrolled beyond what a new extent allows still gets a whole page.
    qint64 fit = fitForward(first(), room, count);
    if (first() + fit == count)
        fit += (room - span(first(), count)) / pitch();
    return int(std::min<qint64>(fit, scrollable()));
}

// The last cells that fit whole set how far the axis scrolls.
int GridAxis::scrollRange(qint64 extent) const
{
    const qint64 room = extent + 1 - span(0, fixed);
    const int fit = room < 0 ? 0 : fitBackward(count, room, fixed);
    return scrollable() - std::clamp(fit, 1, std::max(scrollable(), 1));
}

int GridAxis::scrollShowing(int index) const
{
    if (index < fixed)
        return scrolled;
    if (index < first())
        return index - fixed;
    // With one size for all, the page the scroll bar was set for says what
    // is in view, even before the viewport takes the size the bars leave it.
    if (sizes.isEmpty())
        return index >= qint64(first()) + page ? int(qint64(index) - page + 1 - fixed) : scrolled;
    if (offset(index) + sizeOf(index) <= extent)
        return scrolled;
    // The cell last in view, with as many before it as fit; alone when it
    // is larger than the view.
    const qint64 room = qint64(extent) + 1 - span(0, fixed) - (qint64(sizeOf(index)) + 1);
    const int before = room < 0 ? 0 : fitBackward(index, room, fixed);
    return index - before - fixed;
}

int GridAxis::scrollByPages(int pages) const
{
    return int(std::clamp<qint64>(scrolled + qint64(pages) * page, 0, lastScroll));
}

int GridAxis::indexByPages(int index, int pages) const
{
    return int(std::clamp<qint64>(index + qint64(pages) * page, fixed, count - 1));
}

QRect GridGeometry::cellRect(int col, int row) const
{
    if (col < 0 || row < 0 || col >= cols.count || row >= rows.count)
        return {};
    if (cols.scrolledPast(col) || rows.scrolledPast(row))
        return {};
    const qint64 x = cols.offset(col);
    const qint64 y = rows.offset(row);
    if (x >= cols.extent || y >= rows.extent)
        return {};
    return QRect(int(x), int(y), cols.sizeOf(col), rows.sizeOf(row));
}

GridCell GridGeometry::cellAt(const QPoint &point) const
{
    const int col = cols.indexAt(point.x());
    const int row = rows.indexAt(point.y());
    if (col < 0 || row < 0)
        return {};
    return {col, row};
}
