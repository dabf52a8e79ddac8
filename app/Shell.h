#pragma once

#include "Application.h"

#include <QApplication>
#include <QIcon>
#include <QTranslator>

#include <functional>

class TForm1;

// The desktop entry's id (named once, by the build), also announced to the
// window system so that the task-bar entry finds the program's name and icon.
inline constexpr char DesktopId[] = MERELDANT_DESKTOP_ID;

// Qt's application under the program. A failure that escapes the processing
// of an event never travels on into Qt's event loop: the application object
// reports it and the loop goes on. A change of locale re-reads the decimal
// separator.
class TQtApplication : public QApplication {
public:
    TQtApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

protected:
    bool event(QEvent *event) override;
};

// The program's icon, for its windows and its task-bar entry.
QIcon ProgramIcon();

// Everything the program sets up before it builds its window, in its order:
// Qt's own scaling off (the window scales itself from the screen's density),
// the floating-point unit reset, the decimal separator read from the locale,
// Qt's application with Qt's own Russian texts (standard dialogs and menus),
// then the application object with its title and icon.
// The program, its tests and its benchmarks all start through it.
class ProgramEnvironment {
public:
    struct Options {
        // The program file the title is taken from; this process's own when empty.
        QString programPath;
        // Where failures are reported; the error box when empty.
        TApplication::Reporter reporter;
    };

    ProgramEnvironment(int &argc, char **argv, Options options = {});

    TApplication &application() { return application_; }

private:
    struct ProcessSettings {
        ProcessSettings();
    };

    ProcessSettings settings_; // first: Qt reads the scaling switch as it starts
    TQtApplication qtApplication_;
    QTranslator qtTexts_;
    TApplication application_;
};

// The file named on the command line, opened once the window is set up:
// a path or a file: URL, or empty.
QString StartupFile(const QStringList &arguments);

// The whole program: start-up, event loop and shutdown; returns the exit code,
// 1 without a display to show the window on.
// beforeShow, when given, runs once the main window is built, just before it
// is shown (probes attach to the window there).
int RunProgram(int &argc, char **argv, const std::function<void(TForm1 &)> &beforeShow = {});
