/*
 * Turns a failure that escapes an event handler into a message the user sees, after which the
 * program goes on. dispatch() catches the exception, handleException() gets its text and resets
 * the floating-point unit, and showException() trims the text and passes it to the reporter or to
 * a modal error box. The global Application points at the object constructed last, until that one
 * is destroyed.
 */
#include "Application.h"

#include "BoxText.h"
#include "CutMiddle.h"
#include "Exceptions.h"
#include "FloatEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>

#include <new>

TApplication *Application = nullptr;

TApplication::TApplication(const QString &programPath, Reporter reporter)
    : title_(titleFromPath(programPath)), reporter_(std::move(reporter))
{
    Application = this;
}

TApplication::~TApplication()
{
    // A later object may have taken the pointer over; destroying this one must not clear it.
    if (Application == this)
        Application = nullptr;
}

QString TApplication::titleFromPath(const QString &programPath)
{
    // "/opt/TOOL.x.bin" gives "TOOL" and then "Tool"; without a slash lastIndexOf() is -1, and
    // mid(0) keeps the whole text.
    QString name = programPath.mid(programPath.lastIndexOf(u'/') + 1);
    const qsizetype stop = name.indexOf(u'.');
    if (stop >= 0)
        name.truncate(stop);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

namespace {

// A box shows a huge typed text only slowly, and nobody reads it whole: the
// text between the first and the last apostrophe keeps its two ends.
QString ShortenQuote(const QString &message)
{
    const qsizetype open = message.indexOf(u'\'');
    const qsizetype close = message.lastIndexOf(u'\'');
    // The room left for quoted text, less one for the ellipsis. With 1500 characters and
    // apostrophes at 10 and 1400, 111 characters fall outside the quoted text, so keep is 888: the
    // cut runs from 455 to 956 and leaves 1000.
    const qsizetype keep = TApplication::BoxTextLength - (message.size() - (close - open - 1)) - 1;
    if (open < 0 || close <= open || keep < 2)
        return message;
    return CutMiddle(message, open + 1 + keep / 2, close - (keep - keep / 2));
}

} // namespace

QString TApplication::boxText(const QString &message)
{
    const QString text = message.size() > BoxTextLength ? ShortenQuote(message) : message;
    return QString::fromStdU16String(BoxText(text.toStdU16String()));
}

QString TApplication::messageOf(const std::exception_ptr &failure)
{
    try {
        // The pointer must not be null; dispatch() checks that. The specific types are caught
        // before std::exception, their base, which would otherwise take them.
        std::rethrow_exception(failure);
    } catch (const Exception &e) {
        return QString::fromStdU16String(e.Message());
    } catch (const std::bad_alloc &) {
        return QStringLiteral("Out of memory");
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown failure");
    }
}

void TApplication::dispatch(const std::function<void()> &handler)
{
    // Reported outside the catch block: the box runs an event loop of its own.
    std::exception_ptr failure;
    try {
        handler();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        handleException(failure);
}

void TApplication::handleException(const std::exception_ptr &failure)
{
    const QString message = messageOf(failure);
    // Comes before the box, whose event loop runs further code that must not inherit the failed
    // handler's floating-point state.
    ResetFloatEnvironment();
    showException(message);
}

void TApplication::showException(const QString &message)
{
    const QString text = boxText(message);
    if (reporter_) {
        reporter_(title_, text);
        return;
    }
    // exec() runs an event loop in which either widget may be destroyed; the guarded pointers then
    // turn null.
    QPointer<QWidget> active = QApplication::activeWindow();
    QPointer<QWidget> focus = QApplication::focusWidget();

    QMessageBox box(QMessageBox::Critical, title_, text, QMessageBox::Ok, active);
    box.setWindowModality(Qt::ApplicationModal);
    // Typed texts end up in messages; markup in them is shown, not rendered.
    box.setTextFormat(Qt::PlainText);
    box.setWindowIcon(icon_);
    CopyBoxOnCtrlC(box);
    ShareButtonIcons(box);
    box.exec();

    if (active) {
        active->activateWindow();
        if (focus)
            focus->setFocus(Qt::OtherFocusReason);
    }
}

namespace {

// Gone with the application, as the pixmaps in them must be.
class ButtonIcons : public QObject {
public:
    using QObject::QObject;
    QHash<int, QIcon> byButton;
};

} // namespace

void ShareButtonIcons(QMessageBox &box)
{
    // Turns null when qApp deletes the holder, so a later application object starts a fresh one.
    static QPointer<ButtonIcons> shared;
    if (!shared)
        shared = new ButtonIcons(qApp);
    for (QAbstractButton *button : box.buttons()) {
        // Buttons added with custom text all map to NoButton and would share one icon.
        const int which = box.standardButton(button);
        if (which == QMessageBox::NoButton || button->icon().isNull())
            continue;
        const auto kept = shared->byButton.constFind(which);
        button->setIcon(kept != shared->byButton.cend() ? *kept : *shared->byButton.insert(which, button->icon()));
    }
}

void CopyBoxOnCtrlC(QMessageBox &box)
{
    auto *copy = new QShortcut(QKeySequence::Copy, &box);
    QObject::connect(copy, &QShortcut::activated, &box, [&box] {
        const QString rule = QStringLiteral("---------------------------\n");
        // "&OK" is copied as "OK".
        QStringList buttons;
        for (QAbstractButton *button : box.buttons())
            buttons << button->text().remove(u'&');
        QGuiApplication::clipboard()->setText(rule + box.windowTitle() + u'\n' + rule + box.text() + u'\n' + rule
                                              + buttons.join(QStringLiteral("   ")) + u'\n' + rule);
    });
}
