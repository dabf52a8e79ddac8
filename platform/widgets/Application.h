#pragma once

#include <QIcon>
#include <QString>

#include <exception>
#include <functional>

class QMessageBox;

// The application object: its title, its icon, and the one place where
// failures that escape an event handler are caught and reported.
class TApplication {
public:
    // Shows a failure's caption and text; the error box unless one is given.
    using Reporter = std::function<void(const QString &caption, const QString &text)>;

    explicit TApplication(const QString &programPath, Reporter reporter = {});
    ~TApplication();

    const QString &title() const { return title_; }
    const QIcon &icon() const { return icon_; }
    void setIcon(const QIcon &icon) { icon_ = icon; }

    // Runs an event handler; a failure that escapes it is reported and the
    // program goes on.
    void dispatch(const std::function<void()> &handler);

    // Reports a failure that has escaped event processing: resets the
    // floating-point unit, then shows the failure's message.
    void handleException(const std::exception_ptr &failure);

    // Shows a failure in the error box and returns when it is dismissed.
    void showException(const QString &message);

    // The title of a program file: its name up to the first full stop, all
    // but the first character in lower case.
    static QString titleFromPath(const QString &programPath);

    // The message by the box-text rule of BoxText(); in a message longer than
    // BoxTextLength, the quoted text is first shortened in its middle with "…".
    static QString boxText(const QString &message);
    static constexpr qsizetype BoxTextLength = 1000;

    // The text a failure is reported with.
    static QString messageOf(const std::exception_ptr &failure);

private:
    QString title_;
    QIcon icon_;
    Reporter reporter_;
};

extern TApplication *Application;

// Ctrl+C in the box copies its caption, text and buttons as the system's
// message box does, so that its words can be pasted into a report.
void CopyBoxOnCtrlC(QMessageBox &box);

// Gives the box's standard buttons the one icon of their kind kept for the
// whole run. The style makes a new icon for every box, and once painted
// each stays in Qt's pixmap cache after the box is gone: about a kilobyte
// for every box shown, until the cache is full.
void ShareButtonIcons(QMessageBox &box);
