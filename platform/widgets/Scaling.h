#pragma once

#include <QRect>
#include <QSize>

// Scaling a fixed layout to the screen: the window font grows with the
// density, and control edges follow the measured height of "0" in that font.
namespace Scaling {

inline constexpr int DesignedDensity = 96;

// a·b/c rounded to nearest, halves away from zero.
int MulDiv(int a, int b, int c);

// A length at the designed density, such as the window font's pixel height,
// scaled to another density.
int ToDensity(int designedPixels, int density);
QSize ToDensity(const QSize &designed, int density);

// Each edge scaled by textHeight / designedTextHeight and rounded on its own.
QRect ScaleBounds(const QRect &designed, int textHeight, int designedTextHeight);

// A window's outer bounds kept inside a screen's available area: moved up
// and left (or down and right) only as far as needed, and cut to the area's
// size only where it is larger.
QRect KeptInside(const QRect &outer, const QRect &available);

} // namespace Scaling
