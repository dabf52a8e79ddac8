// The application shell in-process: failures raised through the window's real
// buttons reach the real error box with their exact texts, the box's look and
// modality, the title and full-stop rules, and what the program is like after
// a report.

#include "Application.h"
#include "Button.h"
#include "Exceptions.h"
#include "FloatEnvironment.h"
#include "FormatSettings.h"
#include "Shell.h"
#include "StandardDialogs.h"
#include "StringGrid.h"
#include "TestSupport.h"
#include "Unit1.h"
#include "WindowTestSupport.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMenu>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProxyStyle>
#include <QSet>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>

namespace {

// What an error box showed, read while it was open.
struct SeenBox {
    int count = 0; // boxes opened by the trigger
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool okOnly = false;
    Qt::TextFormat format = Qt::AutoText;
    Qt::WindowModality modality = Qt::NonModal;
    QString copied; // the clipboard after Ctrl+C in the box
    QString okText; // what its OK button says
};

// Runs trigger; every error box it opens is read, whileOpen runs, and the box
// is dismissed with its own OK button, as a user would.
SeenBox AnswerBoxes(const std::function<void()> &trigger, const std::function<void()> &whileOpen = {})
{
    SeenBox seen;
    // Waiting for activation and running whileOpen can process events, and with them this timer,
    // while a box is still being read. The flag makes such an inner tick return, so a box is
    // counted and answered once.
    bool busy = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poller;
    poller.setInterval(5);
    // The trigger does not return while a box is open, because the box runs its own event loop
    // inside it. This timer goes on ticking in that loop, which is how the box gets read and
    // closed.
    QObject::connect(&poller, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (busy || !box || !box->isVisible()) {
            // Something else is modal and nobody will close it: don't hang.
            if (modal && !box && clock.elapsed() > 10000)
                modal->close();
            return;
        }
        busy = true;
        ++seen.count;
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = int(box->buttons().size());
        seen.okOnly = box->standardButtons() == QMessageBox::Ok;
        seen.format = box->textFormat();
        seen.modality = box->windowModality();
        if (const QAbstractButton *ok = box->button(QMessageBox::Ok))
            seen.okText = ok->text();
        // Keys reach the box once the window system has activated it.
        if (QTest::qWaitFor([box] { return QApplication::activeWindow() == box; })) {
            // Text copied from an earlier box is cleared away first; otherwise it could pass for a
            // copy made from this one. If the box never becomes active, copied stays empty.
            QGuiApplication::clipboard()->clear();
            QTest::keySequence(box, QKeySequence::Copy);
            seen.copied = QGuiApplication::clipboard()->text();
        }
        if (whileOpen)
            whileOpen();
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
        busy = false;
    });
    poller.start();
    // Returns once its boxes are answered. With no box it simply runs through and count stays 0,
    // which is how a successful solve is recognised.
    trigger();
    poller.stop();
    return seen;
}

// Types the order, applies it, and fills A (given row after row) and B.
void EnterSystem(TForm1 &form, const QString &order, const QStringList &a, const QStringList &b)
{
    SetOrder(form, order);
    // The length of b gives the number of rows. With n = 2, a = {1, 2, 3, 4} is cut at 0 and 2
    // into {1, 2} and {3, 4}.
    const qsizetype n = b.size();
    QList<QStringList> rows;
    for (qsizetype i = 0; i < n; ++i)
        rows << a.mid(i * n, n);
    TypeSystem(form, rows, b);
}

// The x87 status word's exception flags (SSE flags are Qt's business).
int X87ExceptionFlags()
{
    std::uint16_t status = 0;
    // This form of the instruction stores the status word without first raising a pending unmasked
    // exception, so reading the flags does not disturb the test. The mask keeps the six exception
    // bits, from invalid operation up to precision.
    asm volatile("fnstsw %0" : "=m"(status));
    return status & 0x3F;
}

// Throws the failure that kind names; a name not listed, such as "int" in the data rows, gives a
// plain int that belongs to no exception class.
[[noreturn]] void Raise(const QString &kind)
{
    // Upset before the throw, so a test that later finds the unit in order knows that it was
    // restored after the failure.
    DisturbFloatEnvironment();
    if (kind == "std::runtime_error")
        throw std::runtime_error("disk on fire");
    if (kind == "std::bad_alloc")
        throw std::bad_alloc();
    if (kind == "EZeroDivide")
        throw EZeroDivide();
    throw 42;
}

// A receiver whose event processing fails, away from any button handler.
class FailingReceiver : public QObject {
public:
    // Empty means that the event is handled without a failure.
    QString kind;
    int delivered = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        // Counted before the throw, so an event whose handling fails is included.
        ++delivered;
        if (!kind.isEmpty())
            Raise(kind);
        return true;
    }
};

} // namespace

// Each data row runs between init() and cleanup() with a window of its own. The environment, the
// application object and its style are shared by the whole run, so a test that changes one of them
// has to put it back.
class TestShell : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void failuresReachTheBox_data();
    void failuresReachTheBox();
    void boxTextFollowsFullStopRule_data();
    void boxTextFollowsFullStopRule();
    void longQuotedTextIsShortened_data();
    void longQuotedTextIsShortened();
    void titleFromProgramFile_data();
    void titleFromProgramFile();
    void foreignFailuresAreReported_data();
    void foreignFailuresAreReported();
    void windowIsActiveAgainWithFocusRestored_data();
    void windowIsActiveAgainWithFocusRestored();
    void windowsTakeNoInputWhileBoxIsOpen();
    void localeChangeRereadsSeparator();
    void iconIsThe16ColourPicture();
    void boxesShareOneButtonIcon();
    void qtOwnTextsAreRussian_data();
    void qtOwnTextsAreRussian();

private:
    // Exists from init() to cleanup(); the _data functions run before init() and must not use it.
    TForm1 *form = nullptr;
};

void TestShell::init()
{
    form = new TForm1;
    Form1 = form;
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
}

void TestShell::cleanup()
{
    Form1 = nullptr;
    delete form;
    form = nullptr;
}

void TestShell::failuresReachTheBox_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("a");
    QTest::addColumn<QStringList>("b");
    QTest::addColumn<QString>("press");
    QTest::addColumn<QString>("text");

    QTest::newRow("order not an integer")
        << "abc" << QStringList() << QStringList() << "Button1" << "'abc' is not a valid integer value.";
    QTest::newRow("empty cell")
        << "2" << QStringList{"1", "", "2", "4"} << QStringList{"3", "6"} << "Button2"
        << "'' is not a valid floating point value.";
    QTest::newRow("markup in a cell")
        << "2" << QStringList{"<b>1</b>", "2", "3", "4"} << QStringList{"3", "6"} << "Button2"
        << "'<b>1</b>' is not a valid floating point value.";
    // Taking twice the first row from the second leaves 0 for both coefficients. The right side
    // becomes 6 - 2 * 3 = 0, so the last unknown is 0 / 0, an invalid operation.
    QTest::newRow("singular, consistent")
        << "2" << QStringList{"1", "2", "2", "4"} << QStringList{"3", "6"} << "Button2"
        << "Invalid floating point operation.";
    // Here the right side becomes 7 - 2 * 3 = 1, and a nonzero number over 0 is a division by
    // zero.
    QTest::newRow("singular, inconsistent")
        << "2" << QStringList{"1", "2", "2", "4"} << QStringList{"3", "7"} << "Button2"
        << "Floating point division by zero.";
    // Both 1E4000 and 1E-4000 fit an 80-bit long double, whose largest value is about 1.2E4932,
    // but their quotient, 1E8000, does not. The overflow therefore comes from the calculation and
    // not from reading the cells.
    QTest::newRow("overflow")
        << "2" << QStringList{"1E-4000", "0", "0", "1"} << QStringList{"1E4000", "1"} << "Button2"
        << "Floating point overflow.";
}

void TestShell::failuresReachTheBox()
{
    QFETCH(QString, order);
    QFETCH(QStringList, a);
    QFETCH(QStringList, b);
    QFETCH(QString, press);
    QFETCH(QString, text);

    // Earlier results, which a failed action must leave in place.
    EnterSystem(*form, "2", {"4", "0", "0", "8"}, {"2", "2"});
    form->Button2->click();
    const QStringList earlier = Solution(*form);
    QCOMPARE(earlier, (QStringList{"0.5000", "0.2500"}));

    // For Button1 the bad order is typed but not applied: EnterSystem would apply it here, outside
    // AnswerBoxes, where nothing closes the box.
    if (press == "Button1")
        form->Edit1->setText(order);
    else
        EnterSystem(*form, order, a, b);
    const int orderBefore = Order;
    const QSize tableBefore(form->StringGrid1->colCount(), form->StringGrid1->rowCount());

    TButton *button = press == "Button1" ? form->Button1 : form->Button2;
    const SeenBox seen = AnswerBoxes([&] { button->click(); });

    QCOMPARE(seen.count, 1);
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.caption, Application->title());
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, 1);
    QVERIFY(seen.okOnly);
    QCOMPARE(seen.okText, "OK"); // Qt's Russian texts loaded, the box's button as it always was
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.modality, Qt::ApplicationModal);
    const QString rule = "---------------------------\n";
    QCOMPARE(seen.copied, rule + seen.caption + "\n" + rule + text + "\n" + rule + "OK\n" + rule);

    QCOMPARE(Order, orderBefore);
    QCOMPARE(QSize(form->StringGrid1->colCount(), form->StringGrid1->rowCount()), tableBefore);
    QCOMPARE(Solution(*form), earlier);
    QCOMPARE(FloatControlWord(), ExtendedControlWord);

    // The program goes on, and computes correctly right after the failure.
    EnterSystem(*form, "2", {"2", "1", "1", "3"}, {"3", "5"});
    // The system 2x + y = 3, x + 3y = 5 has the solution x = 0.8, y = 1.4. Floating-point state
    // left over from the failure could spoil it or open a second box.
    const SeenBox after = AnswerBoxes([&] { form->Button2->click(); });
    QCOMPARE(after.count, 0);
    QCOMPARE(Solution(*form), (QStringList{"0.8000", "1.4000"}));
}

// The rows follow one comparison: a full stop is added when the last character's code is above
// that of the full stop, 0x2E. The exclamation mark (0x21), comma (0x2C) and hyphen (0x2D) are not
// above it, so those texts stay; the slash (0x2F), colon (0x3A) and question mark (0x3F) are, as
// are digits and letters. An empty text has no last character and stays empty.
void TestShell::boxTextFollowsFullStopRule_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");

    QTest::newRow("exclamation mark") << "Done!" << "Done!";
    QTest::newRow("full stop") << "Done." << "Done.";
    QTest::newRow("question mark") << "Why?" << "Why?.";
    QTest::newRow("comma") << "a, b," << "a, b,";
    QTest::newRow("hyphen") << "left -" << "left -";
    QTest::newRow("closing parenthesis") << "(x)" << "(x)";
    QTest::newRow("apostrophe") << "'x'" << "'x'";
    QTest::newRow("space") << "gap " << "gap ";
    QTest::newRow("control character") << "tab\t" << "tab\t";
    QTest::newRow("slash, just above the full stop") << "path/" << "path/.";
    QTest::newRow("letter") << "failed" << "failed.";
    QTest::newRow("digit") << "code 7" << "code 7.";
    QTest::newRow("colon") << "reason:" << "reason:.";
    QTest::newRow("semicolon") << "a;" << "a;.";
    QTest::newRow("Cyrillic letter") << "Ошибка" << "Ошибка.";
    QTest::newRow("empty") << "" << "";
}

void TestShell::boxTextFollowsFullStopRule()
{
    QFETCH(QString, message);
    QFETCH(QString, text);

    QCOMPARE(TApplication::boxText(message), text);
    const SeenBox seen = AnswerBoxes(
        [&] { Application->dispatch([&] { throw EConvertError(message.toStdU16String()); }); });
    QCOMPARE(seen.count, 1);
    QCOMPARE(seen.text, text);
}

void TestShell::longQuotedTextIsShortened_data()
{
    QTest::addColumn<QString>("quoted");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("shortened");

    // Starts with the closing apostrophe, since the test itself adds just the opening one.
    const QString value = "' is not a valid floating point value";
    const QString digits = QString("0123456789").repeated(100000);
    // The closing part is 37 characters long, so 962 digits are taken: 1 + 962 + 37 = 1000, the
    // longest message left whole. The added full stop is not counted. The next row, one digit
    // longer, is already shortened.
    QTest::newRow("1000 characters, as they are") << digits.left(1000 - 1 - value.size()) << value << false;
    QTest::newRow("1001 characters") << digits.left(1001 - 1 - value.size()) << value << true;
    QTest::newRow("a megabyte") << digits.left(1 << 20) << value << true;
    // The quoted text has apostrophes at its own ends, so the closing one has to be found as the
    // last in the message, not as the next after the opening one.
    QTest::newRow("apostrophes inside") << ("'" + digits.left(3000) + "'") << value << true;
    // These characters take two UTF-16 units, so the text is 4000 units long and a cut at a fixed
    // place can fall inside a pair.
    QTest::newRow("astral characters") << QString("𝟘𝟙").repeated(1000) << value << true;
    QTest::newRow("integer message") << digits.left(5000) << QString("' is not a valid integer value") << true;
    QTest::newRow("full stop after the quote") << digits.left(5000) << QString("'.") << true;
}

// A huge typed text would hold the box up for seconds; its two ends are
// enough to recognise it.
void TestShell::longQuotedTextIsShortened()
{
    QFETCH(QString, quoted);
    QFETCH(QString, after);
    QFETCH(bool, shortened);

    const QString message = "'" + quoted + after;
    const QString fullStop = after.endsWith('.') ? "" : ".";
    const QString text = TApplication::boxText(message);
    if (!shortened) {
        QCOMPARE(text, message + fullStop);
    } else {
        // At most 1000 characters; fewer only where a surrogate pair was kept whole.
        QVERIFY(text.size() - fullStop.size() <= 1000);
        // The text is cut in two places, and avoiding half a pair costs at most one unit at each:
        // 1000 - 2 = 998.
        QVERIFY(text.size() - fullStop.size() >= 998);
        QVERIFY(text.isValidUtf16());
        QVERIFY(text.endsWith(after + fullStop));
        const qsizetype cut = text.indexOf(u'…');
        const QString head = text.mid(1, cut - 1);
        // What lies between the ellipsis and the closing part. With 1000 characters plus a full
        // stop, a closing part of 37 and cut at 481, it is 1001 - 1 - 37 - 481 - 1 = 481 long,
        // next to a head of 480.
        const QString tail = text.mid(cut + 1, text.size() - fullStop.size() - after.size() - cut - 1);
        QVERIFY(quoted.startsWith(head));
        QVERIFY(quoted.endsWith(tail));
        QVERIFY(qAbs(head.size() - tail.size()) <= 2);
    }

    // The box shows the text at once, and copying from it gives what it shows.
    const SeenBox seen =
        AnswerBoxes([&] { Application->dispatch([&] { throw EConvertError(message.toStdU16String()); }); });
    QCOMPARE(seen.count, 1);
    QCOMPARE(seen.text, text);
    QVERIFY(seen.copied.contains("\n" + text + "\n"));
}

// The rows come down to three steps: drop the folders, cut at the first full stop, and, if what is
// left is upper case throughout, lower what follows its first letter. Names with lower-case
// letters in them keep their spelling.
void TestShell::titleFromProgramFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");

    QTest::newRow("mixed case") << "/usr/bin/Solver.exe" << "Solver";
    QTest::newRow("upper case") << "SOLVER.EXE" << "Solver";
    QTest::newRow("lower case") << "solver.exe" << "solver";
    QTest::newRow("cut at the first full stop") << "my.solver.exe" << "my";
    QTest::newRow("the program") << "/opt/x/Mereldant" << "Mereldant";
    QTest::newRow("no full stop, upper case") << "/opt/x/MERELDANT" << "Mereldant";
    // The folder has to go before the cut; in the other order the full stop in v1.2 would end the
    // name.
    QTest::newRow("full stop only in a folder") << "/opt/v1.2/solver" << "solver";
    // The extension is lower case, so the upper-case check has to look at the name after the cut.
    // It also has to know letters beyond ASCII.
    QTest::newRow("Cyrillic") << "/opt/РЕШАТЕЛЬ.exe" << "Решатель";
    QTest::newRow("single character") << "/opt/S" << "S";
}

void TestShell::titleFromProgramFile()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(TApplication::titleFromPath(path), title);
}

void TestShell::foreignFailuresAreReported_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("inHandler");
    QTest::addColumn<QString>("text");

    QTest::newRow("std::exception in a handler") << "std::runtime_error" << true << "disk on fire.";
    QTest::newRow("std::bad_alloc in a handler") << "std::bad_alloc" << true << "Out of memory.";
    QTest::newRow("not an exception class in a handler") << "int" << true << "Unknown failure.";
    QTest::newRow("EZeroDivide in event processing") << "EZeroDivide" << false << "Floating point division by zero.";
    QTest::newRow("std::exception in event processing") << "std::runtime_error" << false << "disk on fire.";
    QTest::newRow("std::bad_alloc in event processing") << "std::bad_alloc" << false << "Out of memory.";
}

void TestShell::foreignFailuresAreReported()
{
    QFETCH(QString, kind);
    QFETCH(bool, inHandler);
    QFETCH(QString, text);

    FailingReceiver receiver;
    const SeenBox seen = AnswerBoxes([&] {
        if (inHandler) {
            Application->dispatch([&] { Raise(kind); });
        } else {
            // Through the event loop, as the window system's events arrive.
            receiver.kind = kind;
            // The posted event belongs to Qt from here on. It is delivered by the next call,
            // inside the trigger, so the box opens while AnswerBoxes is watching.
            QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
            QCoreApplication::sendPostedEvents(&receiver, QEvent::User);
        }
    });
    QCOMPARE(seen.count, 1);
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.caption, Application->title());
    QCOMPARE(seen.icon, QMessageBox::Critical);

    // The floating-point unit is back in its start-up state...
    QCOMPARE(FloatControlWord(), ExtendedControlWord);
    QCOMPARE(X87ExceptionFlags(), 0);
    // ...and events are still delivered.
    receiver.kind.clear();
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    // A failing event that went through the receiver was counted too, which makes this one the
    // second; the handler cases have not touched the receiver before. The macro runs the event
    // loop until the count is reached or time runs out.
    QTRY_COMPARE(receiver.delivered, inHandler ? 1 : 2);
}

void TestShell::windowIsActiveAgainWithFocusRestored_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("edit box") << "Edit1";
    QTest::newRow("matrix table") << "StringGrid1";
    QTest::newRow("solve button") << "Button2";
    QTest::newRow("solution table") << "StringGrid3";
}

void TestShell::windowIsActiveAgainWithFocusRestored()
{
    QFETCH(QString, control);

    const QHash<QString, QWidget *> controls{{"Edit1", form->Edit1},
                                             {"StringGrid1", form->StringGrid1},
                                             {"Button2", form->Button2},
                                             {"StringGrid3", form->StringGrid3}};
    QWidget *target = controls.value(control);
    QVERIFY(target);
    target->setFocus(Qt::MouseFocusReason);
    // A table may pass the focus to a widget inside it, so a descendant with the focus counts as
    // well.
    QTRY_VERIFY(target->hasFocus() || target->isAncestorOf(QApplication::focusWidget()));
    const QPointer<QWidget> focusBefore = QApplication::focusWidget();

    QPointer<QWidget> activeWhileOpen;
    QPointer<QWidget> focusWhileOpen;
    form->StringGrid1->setCell(1, 1, QString()); // an empty cell fails the solve
    // click() does not move the focus as a press of the mouse could, so the control under test
    // still has it when the box opens.
    const SeenBox seen = AnswerBoxes([&] { form->Button2->click(); },
                                     [&] {
                                         activeWhileOpen = QApplication::activeWindow();
                                         focusWhileOpen = QApplication::focusWidget();
                                     });
    QCOMPARE(seen.count, 1);
    // The box itself had the keyboard while it was open.
    QVERIFY(activeWhileOpen != form);
    QVERIFY(focusWhileOpen != focusBefore);

    // The window system gives activation back with a delay, so both checks are repeated until they
    // hold or time runs out.
    QTRY_COMPARE(QApplication::activeWindow(), form);
    QTRY_COMPARE(QApplication::focusWidget(), focusBefore.data());
}

void TestShell::windowsTakeNoInputWhileBoxIsOpen()
{
    const QPoint button1 = form->Button1->mapTo(form, form->Button1->rect().center());
    // Input sent to the QWindow takes the route of real input, where a modal box blocks other
    // windows.
    QWindow *window = form->windowHandle();
    QVERIFY(window);

    // A bad order opens the box. While it is open the text becomes 4, a valid order, so input that
    // got through would show as Order 4 and five columns.
    form->Edit1->setText("abc");
    form->Button1->setFocus(Qt::TabFocusReason); // so that Space would click it too
    const SeenBox seen = AnswerBoxes([&] { form->Button1->click(); },
                                     [&] {
                                         // A real click and key on "Изменить порядок" while the box is open.
                                         form->Edit1->setText("4");
                                         QTest::mouseClick(window, Qt::LeftButton, {}, button1);
                                         QTest::keyClick(window, Qt::Key_Space);
                                     });
    QCOMPARE(seen.count, 1);
    QCOMPARE(Order, 2);
    QCOMPARE(form->StringGrid1->colCount(), 3);

    // The same click once the box is gone does reach the button.
    QTRY_COMPARE(QApplication::activeWindow(), form);
    // The text 4 is still in the edit box, so the click applies it. This also proves that the
    // point was right and the earlier click was blocked, not misplaced.
    QTest::mouseClick(window, Qt::LeftButton, {}, button1);
    QCOMPARE(Order, 4);
    QCOMPARE(form->StringGrid1->colCount(), 5);
}

void TestShell::localeChangeRereadsSeparator()
{
    QEvent change(QEvent::LocaleChange);

    // Set before the event is sent, because the separator is read again from the environment when
    // the event arrives.
    qputenv("LC_ALL", "de_DE.UTF-8");
    QCoreApplication::sendEvent(qApp, &change);
    QCOMPARE(QChar(FormatSettings::DecimalSeparator()), QChar(','));
    EnterSystem(*form, "2", {"2", "1", "1", "3"}, {"3", "5"});
    form->Button2->click();
    QCOMPARE(Solution(*form), (QStringList{"0,8000", "1,4000"}));

    // Back to the value main() sets, which the other tests need for their results with a full
    // stop.
    qputenv("LC_ALL", "C");
    QCoreApplication::sendEvent(qApp, &change);
    QCOMPARE(QChar(FormatSettings::DecimalSeparator()), QChar('.'));
    form->Button2->click();
    QCOMPARE(Solution(*form), (QStringList{"0.8000", "1.4000"}));
}

void TestShell::iconIsThe16ColourPicture()
{
    // The picture the program gives its windows and task-bar entry...
    const QImage icon = ProgramIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(icon.size(), QSize(32, 32));
    // Fully opaque pixels are collected and the others must be fully transparent, so blended edges
    // cannot add shades.
    QSet<QRgb> colours;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            if (qAlpha(icon.pixel(x, y)) == 255)
                colours.insert(icon.pixel(x, y));
            else
                QCOMPARE(qAlpha(icon.pixel(x, y)), 0);
    QVERIFY(colours.size() > 2);
    QVERIFY(colours.size() <= 16);

    // ...is the one installed for the desktop, pixel for pixel.
    const QImage installed = QImage(QStringLiteral(MERELDANT_ICON_PNG)).convertToFormat(QImage::Format_ARGB32);
    // An installed picture that could not be loaded has no size and fails here, before its pixels
    // are read.
    QCOMPARE(installed.size(), icon.size());
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            if (qAlpha(icon.pixel(x, y)) != 0 || qAlpha(installed.pixel(x, y)) != 0)
                QCOMPARE(installed.pixel(x, y), icon.pixel(x, y));
}

// Where the style gives a box's buttons icons, as it does under X11, every
// box shows the same OK icon: Qt's pixmap cache keeps each new icon it has
// painted, and a new one for every box was about a kilobyte a failed solve.
void TestShell::boxesShareOneButtonIcon()
{
    class ButtonsWithIcons : public QProxyStyle {
    public:
        using QProxyStyle::QProxyStyle;
        int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                      QStyleHintReturn *data) const override
        {
            return hint == SH_DialogButtonBox_ButtonsHaveIcons || QProxyStyle::styleHint(hint, option, widget, data);
        }
    };
    // The name is kept and not the pointer, because setStyle() deletes the style it replaces.
    const QString style = QApplication::style()->name();
    QApplication::setStyle(new ButtonsWithIcons(QStyleFactory::create(style)));
    QList<qint64> icons;
    for (int i = 0; i < 3; ++i) {
        const SeenBox seen = AnswerBoxes([&] { form->Button2->click(); }, [&icons] {
            const auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            const QAbstractButton *ok = box ? box->button(QMessageBox::Ok) : nullptr;
            // cacheKey() is equal for icons that share their data and differs for one made anew.
            // Without a button, -1 is stored, which the check for a positive key refuses.
            icons << (ok ? ok->icon().cacheKey() : -1);
        });
        QCOMPARE(seen.count, 1);
    }
    // Put back before the icon checks, because a QCOMPARE that fails leaves the function at once.
    QApplication::setStyle(style);
    QCOMPARE(icons.size(), 3);
    QVERIFY(icons[0] > 0); // an icon, not none
    QCOMPARE(icons[1], icons[0]);
    QCOMPARE(icons[2], icons[0]);
}

void TestShell::qtOwnTextsAreRussian_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QStringList>("buttons"); // the file dialog's buttons, ampersands dropped

    QTest::newRow("open") << "open" << QStringList{"Открыть", "Отмена"};
    QTest::newRow("save") << "save" << QStringList{"Сохранить", "Отмена"};
}

// Qt's own dialogs and menus in the window's language, whatever the locale.
void TestShell::qtOwnTextsAreRussian()
{
    QFETCH(QString, dialog);
    QFETCH(QStringList, buttons);

    QStringList seen;
    QTimer poller;
    poller.setInterval(5);
    QObject::connect(&poller, &QTimer::timeout, [&] {
        auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // After reject() the dialog is hidden, so a late tick returns here and does not list the
        // buttons twice.
        if (!files || !files->isVisible())
            return;
        for (const QAbstractButton *button : files->findChild<QDialogButtonBox *>()->buttons())
            seen << button->text().remove(u'&');
        files->reject();
    });
    poller.start();
    StandardDialogs dialogs;
    if (dialog == "open")
        dialogs.openFileName(form, QString());
    else
        dialogs.saveFileName(form, QString());
    poller.stop();
    QCOMPARE(seen, buttons);

    // The order box's own context menu.
    const std::unique_ptr<QMenu> menu(form->Edit1->createStandardContextMenu());
    // Menu texts may carry a shortcut after a tab. Taking the part before it turns "Вырезать",
    // tab, "Ctrl+X" into "Вырезать", so the comparison does not depend on the shortcut.
    QStringList items;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            items << action->text().remove(u'&').section(u'\t', 0, 0);
    QVERIFY2(items.contains("Вырезать") && items.contains("Удалить"), qPrintable(items.join(", ")));
}

int main(int argc, char *argv[])
{
    // As the program starts, with "." as the decimal separator and the real error box.
    qputenv("LC_ALL", "C");
    // Declared before the test object, so it is there first and goes last: the tests need the
    // application object for their windows and events.
    ProgramEnvironment environment(argc, argv);
    TestShell test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_shell.moc"
