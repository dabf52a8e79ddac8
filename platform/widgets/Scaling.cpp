/*
 * Integer scaling in which the other functions build on MulDiv(), plus KeptInside(), which fits a
 * window into the available area.
 */
#include "Scaling.h"

#include <algorithm>

#include <cstdint>

namespace Scaling {

// The product needs 64 bits; c must be positive. With 96 below the line, 2·120 = 240 gives (240 +
// 48) / 96 = 3, and -2 gives -3.
int MulDiv(int a, int b, int c)
{
    const std::int64_t product = std::int64_t(a) * b;
    const std::int64_t half = c / 2;
    return int(product >= 0 ? (product + half) / c : (product - half) / c);
}

int ToDensity(int designedPixels, int density)
{
    return MulDiv(designedPixels, density, DesignedDensity);
}

QSize ToDensity(const QSize &designed, int density)
{
    return {ToDensity(designed.width(), density), ToDensity(designed.height(), density)};
}

QRect ScaleBounds(const QRect &designed, int textHeight, int designedTextHeight)
{
    if (textHeight == designedTextHeight)
        return designed;
    const int left = MulDiv(designed.left(), textHeight, designedTextHeight);
    const int top = MulDiv(designed.top(), textHeight, designedTextHeight);
    // Taken from left + width, as QRect::right() is one less. Controls that touch still touch: at
    // 3/2, an edge at 6 becomes 9 for both neighbours.
    const int right = MulDiv(designed.left() + designed.width(), textHeight, designedTextHeight);
    const int bottom = MulDiv(designed.top() + designed.height(), textHeight, designedTextHeight);
    return QRect(left, top, right - left, bottom - top);
}

QRect KeptInside(const QRect &outer, const QRect &available)
{
    const QSize size = outer.size().boundedTo(available.size());
    const int x = std::max(available.left(), std::min(outer.left(), available.left() + available.width() - size.width()));
    const int y = std::max(available.top(), std::min(outer.top(), available.top() + available.height() - size.height()));
    return QRect(QPoint(x, y), size);
}

} // namespace Scaling
