#include "Shell.h"

#include "Application.h"
#include "FloatEnvironment.h"
#include "FormatSettings.h"
#include "MissingDisplay.h"
#include "SystemExchange.h"
#include "Unit1.h"

#include <QEvent>
#include <QLibraryInfo>
#include <QPixmap>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <exception>
#include <string>

namespace {

#include "mereldant.xpm"

// A start-up failure has no window to be shown in.
void PrintFailure(const std::exception_ptr &failure)
{
    const QString message = TApplication::messageOf(failure);
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(message));
}

// The name the program was started by, for messages before Qt is up.
std::string ProgramName(int argc, char **argv)
{
    const std::string path = argc > 0 && argv[0] ? argv[0] : "";
    const std::string name = path.substr(path.find_last_of('/') + 1);
    return name.empty() ? "Mereldant" : name;
}

// Form1 points at the window only while it exists.
struct MainWindowScope {
    explicit MainWindowScope(TForm1 &form) { Form1 = &form; }
    ~MainWindowScope() { Form1 = nullptr; }
};

} // namespace

TQtApplication::TQtApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TQtApplication::notify(QObject *receiver, QEvent *event)
{
    // The handlers report their own failures; this catches whatever else
    // escapes an event (memory running out while editing a cell, say).
    std::exception_ptr failure;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        failure = std::current_exception();
    }
    if (Application)
        Application->handleException(failure);
    else
        PrintFailure(failure);
    return true;
}

bool TQtApplication::event(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        FormatSettings::Read();
    return QApplication::event(event);
}

QIcon ProgramIcon()
{
    return QIcon(QPixmap(mereldant_xpm));
}

QString StartupFile(const QStringList &arguments)
{
    if (arguments.size() < 2 || arguments.at(1).isEmpty())
        return {};
    const QString &argument = arguments.at(1);
    if (argument.startsWith(QLatin1String("file:")))
        return QUrl(argument).toLocalFile();
    return argument;
}

ProgramEnvironment::ProcessSettings::ProcessSettings()
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    ResetFloatEnvironment();
    FormatSettings::Read();
}

ProgramEnvironment::ProgramEnvironment(int &argc, char **argv, Options options)
    : qtApplication_(argc, argv),
      application_(options.programPath.isEmpty() ? QCoreApplication::applicationFilePath() : options.programPath,
                   std::move(options.reporter))
{
    // The window speaks Russian whatever the user's locale, and so do Qt's own
    // dialogs and menus when Qt's translations are installed (English otherwise).
    if (qtTexts_.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts_);
    application_.setIcon(ProgramIcon());
    QApplication::setWindowIcon(application_.icon());
    QGuiApplication::setDesktopFileName(QString::fromLatin1(DesktopId));
}

int RunProgram(int &argc, char **argv, const std::function<void(TForm1 &)> &beforeShow)
{
    if (const std::string missing = MissingDisplay(argc, argv); !missing.empty()) {
        std::fprintf(stderr, "%s: %s\n", ProgramName(argc, argv).c_str(), missing.c_str());
        return 1;
    }

    ProgramEnvironment environment(argc, argv);
    try {
        TForm1 form;
        const MainWindowScope scope(form);
        if (beforeShow)
            beforeShow(form);
        // Linux launches carry no show request: the window opens in its normal state.
        form.show();
        // Opened from the event loop, so that a box about a bad file has the window under it.
        if (const QString file = StartupFile(QCoreApplication::arguments()); !file.isEmpty())
            QTimer::singleShot(0, &form, [&form, file] { form.exchange()->openFile(file); });
        return QApplication::exec();
    } catch (...) {
        PrintFailure(std::current_exception());
        return 1;
    }
}
