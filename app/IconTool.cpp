// Build-time tool: turns the icon's XPM text into the PNG that the program
// embeds and installs, refusing a picture that is not 32 × 32 in the classic
// 16-colour palette (plus transparency).

#include <QImage>
#include <QRgb>

#include <algorithm>
#include <cstdio>

namespace {

constexpr QRgb ClassicPalette[] = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

// Pixel for pixel, any fully transparent pixel matching any other.
bool SamePicture(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (p != q && (qAlpha(p) != 0 || qAlpha(q) != 0))
                return false;
        }
    }
    return true;
}

int Fail(const char *what, const char *path)
{
    std::fprintf(stderr, "%s: %s\n", path, what);
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ICON.xpm ICON.png\n", argv[0]);
        return 2;
    }
    const QImage picture(QString::fromLocal8Bit(argv[1]), "XPM");
    if (picture.isNull())
        return Fail("not a readable XPM picture", argv[1]);
    if (picture.size() != QSize(32, 32))
        return Fail("the icon must be 32 x 32 pixels", argv[1]);

    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            if (qAlpha(pixel) == 0)
                continue;
            if (qAlpha(pixel) != 255)
                return Fail("a pixel is partly transparent", argv[1]);
            if (std::ranges::find(ClassicPalette, pixel) == std::end(ClassicPalette))
                return Fail("a colour is outside the 16-colour palette", argv[1]);
        }
    }

    // The XPM reader keeps the colour table, so the PNG is stored paletted too.
    if (!picture.save(QString::fromLocal8Bit(argv[2]), "PNG"))
        return Fail("cannot write the PNG", argv[2]);
    if (!SamePicture(QImage(QString::fromLocal8Bit(argv[2]), "PNG"), argb))
        return Fail("the PNG does not reproduce the picture", argv[2]);
    return 0;
}
