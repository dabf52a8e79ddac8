/*
 * Shows one line made of a message and an optional note, and passes words on to screen readers.
 * The show methods and setNote all go through display, which stores the parts and sets the label's
 * text; painting then fits that text to the width. Announcements take a separate path: announce
 * only fills one slot per urgency, and a single queued sendAnnouncements empties both.
 */
#include "StatusLine.h"

#include "StatusLineAccessible.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QWindow> // the focus window's signal carries one

#include <utility>

StatusLine::StatusLine(QWidget *parent) : QLabel(parent), announcer_(std::make_unique<Announcer>(this))
{
    StatusLineAccessible::installFactory();
    setTextFormat(Qt::PlainText); // file names and pasted texts are shown, never rendered
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(false);
}

StatusLine::~StatusLine() = default;

void StatusLine::announce(Urgency urgency)
{
    announce(urgency, message_);
}

void StatusLine::announce(Urgency urgency, const QString &words)
{
    (urgency == Urgency::Alert ? alert_ : polite_) = words;
    // One send is enough for both slots: a second call before it runs just replaces the words
    // waiting there.
    if (sendQueued_)
        return;
    sendQueued_ = true;
    QTimer::singleShot(0, this, &StatusLine::sendAnnouncements);
}

void StatusLine::sendAnnouncements()
{
    // A box that has opened but not yet taken the focus: once it has, the reader has moved on to it.
    const QWidget *box = QApplication::activeModalWidget();
    // sendQueued_ stays true while waiting for the box, so later calls to announce refill the
    // slots without queuing a second send.
    if (box && box->window() != window() && !box->isActiveWindow()) {
        const auto later = [this] { QTimer::singleShot(0, this, &StatusLine::sendAnnouncements); };
        connect(qApp, &QGuiApplication::focusWindowChanged, this, later, Qt::SingleShotConnection);
        return;
    }
    sendQueued_ = false;
    // The exchange empties the slot, so old words are not spoken again; the announcer ignores an
    // empty text.
    announcer_->announce(std::exchange(alert_, QString()));
    announcer_->announce(std::exchange(polite_, QString()));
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
    // Starting from the parent's palette drops the red of an earlier warning.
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
    // A font already at or below the smallest size is left as it is; a larger one shrinks a pixel
    // at a time until the text fits.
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
