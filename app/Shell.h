#pragma once

#include <QApplication>
#include <QIcon>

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

// The file named on the command line, opened once the window is set up:
// a path or a file: URL, or empty.
QString StartupFile(const QStringList &arguments);

// The whole program: start-up, event loop and shutdown; returns the exit code,
// 1 without a display to show the window on.
// beforeShow, when given, runs once the main window is built, just before it
// is shown (probes attach to the window there).
int RunProgram(int &argc, char **argv, const std::function<void(TForm1 &)> &beforeShow = {});
