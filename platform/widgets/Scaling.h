#pragma once

#include <QRect>
#include <QSize>

// Scaling a fixed layout to the screen: the window font grows with the
// density, and control edges follow the measured height of "0" in that font.
namespace Scaling {

inline constexpr int DesignedDensity = 96;

// a·b/c rounded to nearest, halves away from zero.
int MulDiv(int a, int b, int c);

// The pixel height of the window font at a density, from its designed height.
int FontPixelHeight(int designedPixelHeight, int density);

// A length at the designed density, scaled to another density as the font is.
int ToDensity(int designedPixels, int density);
QSize ToDensity(const QSize &designed, int density);

// Each edge scaled by textHeight / designedTextHeight and rounded on its own.
QRect ScaleBounds(const QRect &designed, int textHeight, int designedTextHeight);

} // namespace Scaling
