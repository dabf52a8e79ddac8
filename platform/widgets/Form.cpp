#include "Form.h"

#include "Button.h"
#include "Scaling.h"
#include "StringGrid.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A top-level form is a window to a screen reader, a frame with its title:
// a plain widget would be a filler, whose title is not read, and in which
// the reader looks for no status bar.
QAccessibleInterface *CreateForForm(const QString &key, QObject *object)
{
    if (key == QLatin1String("TForm"))
        if (auto *form = qobject_cast<TForm *>(object); form && form->isWindow())
            return new QAccessibleWidget(form, QAccessible::Window);
    return nullptr;
}

} // namespace

TForm::TForm(QWidget *parent)
    : QWidget(parent), scrollArea_(new QScrollArea), client_(new QWidget)
{
    QAccessible::installFactory(CreateForForm);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollArea_);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setWidgetResizable(false);
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    scrollArea_->setWidget(client_);
    setBackgroundRole(QPalette::Window);
}

void TForm::setStoredGeometry(const QRect &outer)
{
    storedGeometry_ = outer;
    outerSize_ = fittedSize_ = outer.size();
    move(outer.topLeft());
    resize(outer.size());
}

void TForm::setDesignedFont(const QFont &font, int layoutTextHeight)
{
    designedFontHeight_ = font.pixelSize();
    layoutTextHeight_ = layoutTextHeight;
    setFont(font);
}

void TForm::placeControls(std::span<const Placement> layout)
{
    placeControls(layout, qRound(screen()->logicalDotsPerInch()));
}

void TForm::placeControls(std::span<const Placement> layout, int density)
{
    density_ = density;
    QFont scaled = font();
    if (density != Scaling::DesignedDensity)
        scaled.setPixelSize(Scaling::ToDensity(designedFontHeight_, density));
    setFont(scaled);
    const QFontMetrics metrics(scaled);
    textHeight_ = metrics.height();

    QRect extent;
    for (const Placement &p : layout) {
        QRect bounds = Scaling::ScaleBounds(p.bounds, textHeight_, layoutTextHeight_);
        if (p.sizing == Placement::HeightFollowsFont)
            bounds.setHeight(metrics.height() + 8);
        p.control->setGeometry(bounds);
        if (p.sizing == Placement::FitsText)
            p.control->adjustSize();
        if (auto *grid = qobject_cast<TStringGrid *>(p.control); grid && p.cell.isValid()) {
            grid->setDefaultColWidth(Scaling::ToDensity(p.cell.width(), density));
            grid->setDefaultRowHeight(Scaling::ToDensity(p.cell.height(), density));
        }
        extent |= p.control->geometry();
    }
    client_->resize(extent.right() + 1, extent.bottom() + 1);
    // The window grows with the text, so that the controls fit it as they do at the designed density.
    outerSize_ = fittedSize_ = Scaling::ToDensity(storedGeometry_.size(), density);
    resize(outerSize_);
}

// The stored size includes the frame, which is known only once the window
// system has decorated the window.
void TForm::fitOuterSize()
{
    if (!outerSize_.isValid())
        return;
    const QSize frame = frameGeometry().size() - geometry().size();
    fittedSize_ = outerSize_ - frame;
    if (fittedSize_ != size())
        resize(fittedSize_);
}

// The outer size is applied when the window is first shown and framed;
// after that the user's size and window state hold.
void TForm::settleOuterSize(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
        fitOuterSize();
        if (frameGeometry().size() != geometry().size())
            fitting_ = false;
        break;
    case QEvent::Resize:
        // Sized by someone else, the user or the window manager.
        if (isVisible() && size() != fittedSize_)
            fitting_ = false;
        break;
    case QEvent::WindowStateChange:
        if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
            fitting_ = false;
        break;
    default:
        break;
    }
}

bool TForm::event(QEvent *event)
{
    if (fitting_)
        settleOuterSize(event);
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (!activated_) {
            activated_ = true;
            // The first control in tab order takes the focus, as if tabbed into.
            if (QWidget *first = client_->nextInFocusChain(); first && first != client_) {
                while (first != client_ && !(first->focusPolicy() & Qt::TabFocus))
                    first = first->nextInFocusChain();
                if (first != client_)
                    first->setFocus(Qt::TabFocusReason);
            }
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// A plain letter that no control used clicks the button it is the
// accelerator of, as Alt with the letter does anywhere.
void TForm::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (modifiers == Qt::NoModifier && event->text().size() == 1) {
        const QChar letter = event->text().front().toCaseFolded();
        for (TButton *button : findChildren<TButton *>()) {
            if (button->isVisible() && button->isEnabled() && button->accelerator().toCaseFolded() == letter) {
                button->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}
