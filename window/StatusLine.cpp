#include "StatusLine.h"

#include <QPainter>
#include <QStyle>

StatusLine::StatusLine(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText); // file names and pasted texts are shown, never rendered
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(false);
}

QColor StatusLine::WarningColor()
{
    return QColor(0xB0, 0x00, 0x20);
}

void StatusLine::showMessage(const QString &text)
{
    lasting_ = false;
    display(text, false);
}

void StatusLine::showWarning(const QString &text)
{
    lasting_ = false;
    display(text, true);
}

void StatusLine::showLasting(const QString &text, bool warning)
{
    lasting_ = true;
    display(text, warning);
}

void StatusLine::forgetAction()
{
    if (!lasting_ && !message_.isEmpty())
        display(QString(), false);
}

void StatusLine::setNote(const QString &note)
{
    note_ = note;
    display(message_, warning_);
}

void StatusLine::display(const QString &text, bool warning)
{
    message_ = text;
    warning_ = warning;
    QPalette colours = parentWidget() ? parentWidget()->palette() : palette();
    if (warning)
        colours.setColor(QPalette::WindowText, WarningColor());
    setPalette(colours);
    if (note_.isEmpty())
        setText(text);
    else if (text.isEmpty())
        setText(note_);
    else
        setText(text + QStringLiteral(" · ") + note_);
}

QFont StatusLine::shownFont() const
{
    QFont shown = font();
    const int room = contentsRect().width();
    int size = shown.pixelSize();
    if (size <= 0) // given in points: the size as painted
        size = QFontInfo(shown).pixelSize();
    while (size > SmallestPixelSize && QFontMetrics(shown).horizontalAdvance(text()) > room)
        shown.setPixelSize(--size);
    return shown;
}

void StatusLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFont shown = shownFont();
    painter.setFont(shown);
    const QRect area = contentsRect();
    const QString line = QFontMetrics(shown).elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), line, foregroundRole());
}
