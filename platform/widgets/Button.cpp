/*
 * Provides a push button that Enter clicks, and a close button drawn from a character picture.
 * TButton finds its own accelerator letter, so that other code can match a typed letter against
 * it. TBitBtn paints DoorPicture twice into one sheet, in colour and greyed, cuts the sheet into
 * icon states and closes its window on a click.
 */
#include "Button.h"

#include <QIcon>
#include <QKeyEvent>
#include <QImage>
#include <QPixmap>

TButton::TButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    setAutoDefault(false);
    setDefault(false);
}

QChar TButton::accelerator() const
{
    const QString caption = text();
    // "&&" stands for a literal ampersand, so both are skipped: "Save && &Quit" gives "Q". A lone
    // "&" at the end marks nothing.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (caption[i + 1] != u'&')
                return caption[i + 1];
            ++i;
        }
    }
    return {};
}

void TButton::keyPressEvent(QKeyEvent *event)
{
    // QPushButton clicks on Enter only as a default or auto-default button, and the constructor
    // turns both off.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

namespace {

// An open door under a small green exit sign, one character a pixel;
// "." is transparent.
constexpr int GlyphSize = 18;
// Needs GlyphSize rows of GlyphSize characters, as CloseGlyph() indexes both ways up to that.
const char *const DoorPicture[GlyphSize] = {
    "..................",
    ".....gggggggg.....",
    ".....gGGGGGGg.....",
    ".....gggggggg.....",
    "..................",
    "...kkkkkkkkkkkk...",
    "...kyyddddddddk...",
    "...kyyyyddddddk...",
    "...kyyyyyydddddk..",
    "...kyyyyyyddddk...",
    "...kyyykyyddddk...",
    "...kyyyyyyddddk...",
    "...kyyyyyyddddk...",
    "...kyyyyyydddddk..",
    "...kyyyyddddddk...",
    "...kyyddddddddk...",
    "...kkkkkkkkkkkk...",
    "..................",
};

QColor EnabledColor(char pixel)
{
    switch (pixel) {
    case 'k': return QColor(0, 0, 0);
    case 'g': return QColor(0, 128, 0);
    case 'G': return QColor(0, 255, 0);
    case 'y': return QColor(192, 160, 64);
    case 'd': return QColor(64, 64, 64);
    default: return Qt::transparent;
    }
}

// Greyed: dark strokes in grey over a white shadow one pixel down and right.
QColor DisabledColor(char pixel)
{
    return pixel == '.' ? Qt::transparent : pixel == 'k' || pixel == 'd' ? QColor(128, 128, 128) : QColor(192, 192, 192);
}

} // namespace

QPixmap TBitBtn::CloseGlyph()
{
    QImage image(2 * GlyphSize, GlyphSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < GlyphSize; ++y) {
        for (int x = 0; x < GlyphSize; ++x) {
            const char pixel = DoorPicture[y][x];
            if (pixel == '.')
                continue;
            image.setPixelColor(x, y, EnabledColor(pixel));
            // The shadow goes only where the picture is transparent, and the loop skips those
            // pixels, so no later step paints over it. The "k" at column 14, row 16 puts white at
            // x 33, y 17.
            if (x + 1 < GlyphSize && y + 1 < GlyphSize && DoorPicture[y + 1][x + 1] == '.')
                image.setPixelColor(GlyphSize + x + 1, y + 1, Qt::white);
            image.setPixelColor(GlyphSize + x, y, DisabledColor(pixel));
        }
    }
    return QPixmap::fromImage(image);
}

TBitBtn::TBitBtn(QWidget *parent) : TButton(QStringLiteral("&Close"), parent)
{
    const QPixmap glyph = CloseGlyph();
    QIcon icon;
    icon.addPixmap(glyph.copy(0, 0, GlyphSize, GlyphSize), QIcon::Normal);
    icon.addPixmap(glyph.copy(GlyphSize, 0, GlyphSize, GlyphSize), QIcon::Disabled);
    setIcon(icon);
    setIconSize(QSize(GlyphSize, GlyphSize));
    // window() is looked up at the click, so the button may be given another parent after
    // construction.
    connect(this, &QPushButton::clicked, this, [this] { window()->close(); });
}
