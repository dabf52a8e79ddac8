#include "GridGeometry.h"

#include <algorithm>
#include <climits>

qint64 GridAxis::offset(int index) const
{
    if (index < fixed)
        return index * pitch();
    return fixed * pitch() + (qint64(index) - first()) * pitch();
}

// Fixed cells stay put, the rest scroll.
int GridAxis::indexAt(int pixel) const
{
    const qint64 fixedEnd = fixed * pitch();
    qint64 index;
    if (pixel < 0)
        index = -1;
    else if (pixel < fixedEnd)
        index = pixel / pitch();
    else
        index = first() + (pixel - fixedEnd) / pitch();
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
    for (int i = 0; i < fixed && offset(i) < extent; ++i)
        indexes.append(i);
    for (int i = first(); i < count && offset(i) < extent; ++i)
        indexes.append(i);
    return indexes;
}

int GridAxis::fitting(qint64 extent) const
{
    const qint64 room = extent + 1 - fixed * pitch();
    return int(std::clamp<qint64>(room / pitch(), 0, scrollable()));
}

int GridAxis::scrollRange(qint64 extent) const
{
    return scrollable() - std::clamp(fitting(extent), 1, scrollable());
}

int GridAxis::scrollShowing(int index) const
{
    if (index < fixed)
        return scrolled;
    if (index < first())
        return index - fixed;
    if (index >= qint64(first()) + page)
        return int(qint64(index) - page + 1 - fixed);
    return scrolled;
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
    return QRect(int(x), int(y), cols.size, rows.size);
}

GridCell GridGeometry::cellAt(const QPoint &point) const
{
    const int col = cols.indexAt(point.x());
    const int row = rows.indexAt(point.y());
    if (col < 0 || row < 0)
        return {};
    return {col, row};
}
