// Start-up without a display: the program says which display it could not
// open and ends with exit code 1, before Qt would abort; a platform chosen
// explicitly (the headless one the tests use) is left to Qt.

#include "MissingDisplay.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <optional>
#include <vector>

namespace {

// Checks the start-up decision in two ways: by running the real program as a child process with an
// edited copy of the environment, and by calling MissingDisplay directly with built argument
// words. The child runs expect one exact error line and exit code 1, the direct calls an empty
// string. The direct calls change this process's own environment, so init records the display
// variables before a data row and cleanup puts them back after it. Both tests use one temporary
// directory as XDG_RUNTIME_DIR, where a listening socket can play the part of a Wayland display.
const QString Program = QStringLiteral(MERELDANT_PROGRAM);
// Marks a variable that is to be absent, as opposed to one that is set but empty; the data rows
// need both states.
const QByteArray Unset = QByteArrayLiteral("<unset>");
const char *const DisplayVariables[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"};

// A Wayland display to connect to: a listening socket in a directory of its own.
class ListeningSocket {
public:
    // Failure is not thrown but left in listening, which the test checks. The parameter hides the
    // member of the same name, so the byte form is reached through this->.
    explicit ListeningSocket(const QString &path) : path(path.toLocal8Bit())
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, this->path.constData(), sizeof address.sun_path);
        fd = socket(AF_UNIX, SOCK_STREAM, 0);
        // Once the socket listens, a client's connect succeeds while the backlog has room, so
        // nobody has to call accept.
        listening = fd >= 0 && bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
                    && listen(fd, 1) == 0;
    }
    // Closing the descriptor leaves the socket file in place. Without the unlink, the next row
    // that binds the same name in the shared directory would fail because the address is in use.
    ~ListeningSocket()
    {
        if (fd >= 0)
            close(fd);
        unlink(path.constData());
    }
    ListeningSocket(const ListeningSocket &) = delete;
    ListeningSocket &operator=(const ListeningSocket &) = delete;

    bool listening = false;

private:
    QByteArray path;
    int fd = -1;
};

} // namespace

class TestDisplay : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row, so the list is emptied first; otherwise cleanup's
    // indices would run past DisplayVariables.
    void init()
    {
        saved.clear();
        for (const char *name : DisplayVariables)
            saved.append(qEnvironmentVariableIsSet(name) ? qgetenv(name) : std::optional<QByteArray>());
        QVERIFY(runtimeDir.isValid());
    }

    void cleanup()
    {
        // Relies on saved having the order of DisplayVariables. A variable that was unset is
        // removed again rather than set to an empty value.
        for (int i = 0; i < saved.size(); ++i) {
            if (saved[i])
                qputenv(DisplayVariables[i], *saved[i]);
            else
                qunsetenv(DisplayVariables[i]);
        }
    }

    void programWithoutDisplay_data()
    {
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("line");

        QTest::newRow("neither variable set") << Unset << Unset << QStringList()
                                              << "Mereldant: no display: DISPLAY and WAYLAND_DISPLAY are not set\n";
        QTest::newRow("empty variables count as unset")
            << QByteArray() << QByteArray() << QStringList()
            << "Mereldant: no display: DISPLAY and WAYLAND_DISPLAY are not set\n";
        QTest::newRow("X display that does not exist") << QByteArray(":nonexistent") << Unset << QStringList()
                                                       << "Mereldant: cannot open display :nonexistent\n";
        QTest::newRow("X display without a server") << QByteArray(":9917") << Unset << QStringList()
                                                    << "Mereldant: cannot open display :9917\n";
        QTest::newRow("-display names the X display")
            << Unset << Unset << QStringList{"-display", ":nonexistent"}
            << "Mereldant: cannot open display :nonexistent\n";
        QTest::newRow("Wayland display without a socket")
            << Unset << QByteArray("mereldant-none") << QStringList()
            << "Mereldant: cannot open Wayland display mereldant-none\n";
        QTest::newRow("both, neither opens") << QByteArray(":nonexistent") << QByteArray("mereldant-none")
                                             << QStringList()
                                             << "Mereldant: cannot open display :nonexistent nor Wayland display "
                                                "mereldant-none\n";
    }

    // The real program, started as a user would be on a machine without a
    // usable display: one line on stderr, nothing on stdout, exit code 1.
    void programWithoutDisplay()
    {
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, wayland);
        QFETCH(QStringList, arguments);
        QFETCH(QString, line);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // An inherited platform choice, such as the headless one, would make the program skip the
        // check under test.
        environment.remove("QT_QPA_PLATFORM");
        // A fresh directory holds no Wayland socket, so a compositor on the developer's machine
        // cannot be found by accident.
        environment.insert("XDG_RUNTIME_DIR", runtimeDir.path());
        const auto set = [&](const QString &name, const QByteArray &value) {
            if (value == Unset)
                environment.remove(name);
            else
                environment.insert(name, QString::fromLocal8Bit(value));
        };
        set("DISPLAY", display);
        set("WAYLAND_DISPLAY", wayland);

        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(Program, arguments);
        // The wait also fails when the program could not be started at all, which is why the
        // process's error text is shown.
        QVERIFY2(program.waitForFinished(30000), qPrintable(program.errorString()));
        // Comes before the exit code, which means something only after a normal exit; an abort
        // inside Qt would show up here as a crash.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()), line);
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
        QCOMPARE(program.exitCode(), 1);
    }

    void platformChosenOrDisplayOpens_data()
    {
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<bool>("waylandListens");
        QTest::addColumn<QByteArray>("arguments");

        QTest::newRow("QT_QPA_PLATFORM chosen, no display") << QByteArray("offscreen") << Unset << false
                                                            << QByteArray();
        QTest::newRow("-platform chosen, no display") << Unset << Unset << false << QByteArray("-platform offscreen");
        QTest::newRow("--platform chosen, no display") << Unset << Unset << false
                                                       << QByteArray("--platform offscreen");
        QTest::newRow("Wayland display listening") << Unset << Unset << true << QByteArray();
        QTest::newRow("X display fails, Wayland display listening")
            << Unset << QByteArray(":nonexistent") << true << QByteArray();
    }

    void platformChosenOrDisplayOpens()
    {
        QFETCH(QByteArray, platform);
        QFETCH(QByteArray, display);
        QFETCH(bool, waylandListens);
        QFETCH(QByteArray, arguments);

        const auto set = [](const char *name, const QByteArray &value) {
            if (value == Unset)
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        set("QT_QPA_PLATFORM", platform);
        set("DISPLAY", display);
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
        // Declared outside the if so that the socket still listens when MissingDisplay is called
        // at the end.
        std::optional<ListeningSocket> server;
        if (waylandListens) {
            server.emplace(runtimeDir.filePath("mereldant-test"));
            QVERIFY(server->listening);
            qputenv("WAYLAND_DISPLAY", "mereldant-test");
        } else {
            qunsetenv("WAYLAND_DISPLAY");
        }

        QList<QByteArray> words = arguments.split(' ');
        words.prepend("Mereldant");
        // Splitting an empty text gives one empty word, which would count as an argument: ""
        // becomes {"Mereldant", ""} and then {"Mereldant"}.
        words.removeAll(QByteArray());
        // The pointers lead into the byte arrays of words, so words must stay unchanged until the
        // call. As in main, a null pointer ends the array and is not counted in the size passed.
        std::vector<char *> argv;
        for (QByteArray &word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);

        QCOMPARE(QString::fromStdString(MissingDisplay(int(words.size()), argv.data())), QString());
    }

private:
    QList<std::optional<QByteArray>> saved;
    QTemporaryDir runtimeDir;
};

// Creates an application object without a GUI, so the test itself needs no display.
QTEST_GUILESS_MAIN(TestDisplay)
#include "test_display.moc"
