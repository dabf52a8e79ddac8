// The floor: the least a Qt Widgets program does to show a window of the
// main window's size. Built a second time with FLOOR_WITH_TEXT, it also shows
// one line in the window's font, which prices Qt's text stack (fontconfig,
// FreeType, shaping) on its own.
#include "FirstPaint.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication application(argc, argv);
    QWidget window;
    window.resize(812, 612);
#ifdef FLOOR_WITH_TEXT
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(24);
    font.setBold(true);
    window.setFont(font);
    auto *label = new QLabel(QStringLiteral("Порядок СЛАУ"), &window);
    label->move(16, 16);
#endif
    new FirstPaintProbe(window);
    window.show();
    return QApplication::exec();
}
