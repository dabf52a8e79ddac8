// «Ход решения»: the window with the working of the last solve, opened from
// the main window, following it, and taking the record away as text, HTML,
// PDF and print.
#include "Button.h"
#include "FileTestSupport.h"
#include "NumberText.h"
#include "StatusLine.h"
#include "StepsWindow.h"
#include "StringGrid.h"
#include "Unit1.h"
#include "WindowTestSupport.h"
#include "WorkedExampleSteps.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDate>
#include <QHelpEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <memory>

namespace {

// The dialogs answered in the user's place: a file name, whether to print
// (to a PDF file, as a printer would take it), and the problems shown.
class ScriptedDialogs : public StepsDialogs {
public:
    QString fileName;
    QString printTo; // empty: the print dialog is cancelled
    QStringList problems;

    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return fileName; }
    bool choosePrinter(QWidget *, QPrinter &printer) override
    {
        if (printTo.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printTo);
        return true;
    }
    void showProblem(QWidget *, const QString &text) override { problems << text; }
};

// What a tool prints for a file, or why it could not run.
QString Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The number of pages pdfinfo reads in a PDF file, or -1.
int PdfPages(const QString &path)
{
    for (const QString &line : Run(QStringLiteral("pdfinfo"), {path}).split(u'\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// The text of a PDF file, each line's blanks run together.
QString PdfText(const QString &path)
{
    return Run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")})
        .simplified();
}

const QList<QStringList> ExampleA{{"2", "1"}, {"1", "3"}};
const QStringList ExampleB{"3", "5"};

// A system of order n that the elimination takes apart in every step.
void TypeLargeSystem(TForm1 &form, int n)
{
    SetOrder(form, QString::number(n));
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j)
            form.StringGrid1->setCell(j, i, QString::number(i == j ? n + i : (i * 7 + j * 13) % 19 - 9));
        form.StringGrid2->setCell(0, i, QString::number(i));
    }
}

// Order 30 with entries near 1E±4000, whose working in fractions takes far
// longer than any wait in these tests.
void TypeHugeSystem(TForm1 &form)
{
    const int n = 30;
    SetOrder(form, QString::number(n));
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j)
            form.StringGrid1->setCell(j, i, QStringLiteral("%1.%2E%3")
                                                 .arg(i == j ? 9 : 1)
                                                 .arg(QString(40, QChar(u'0' + (i * 7 + j * 3) % 10)))
                                                 .arg(i == j ? 4000 : (i + j) % 2 ? -4000 : 3990));
        form.StringGrid2->setCell(0, i, QString::number(i));
    }
}

// The lines of a text that hold more than blanks, each line's blanks run together.
QStringList InkedLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(u'\n'))
        if (!line.simplified().isEmpty())
            lines << line.simplified();
    return lines;
}

// Whether `wanted` appears in `lines` in the same order, other lines between.
bool InOrder(const QStringList &lines, const QStringList &wanted)
{
    qsizetype at = 0;
    for (const QString &line : lines)
        if (at < wanted.size() && line == wanted[at])
            ++at;
    return at == wanted.size();
}

} // namespace

class TestStepsWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensByButtonAndKey_data();
    void opensByButtonAndKey();
    void showsTheWorkedExample();
    void followsTheMainWindow();
    void showsFailedSolveUpToItsFailure_data();
    void showsFailedSolveUpToItsFailure();
    void saysWhenStale();
    void copiesTextAndHtml();
    void savesHtmlAndPdf();
    void failedSaveKeepsTheOldFile();
    void printsThroughTheDialog();
    void hoverShowsTwentyOneDigits();
    void switchShowsTwentyOneDigits();
    void fractionsShowTheExactWorking_data();
    void fractionsShowTheExactWorking();
    void fractionsAreCancelledByANewSolve();
    void fractionsStopWhenTheWindowCloses();
    void fractionsSaveAsTheyAreShown();
    void marksAreColouredToo();
    void keyboardOnly();
    void screenReaderReadsTheText();
    void legibleAtDensity_data();
    void legibleAtDensity();

private:
    StepsWindow *open();
    StepsWindow *fractionsOfHugeSystem();
    void solveExample();
    ScriptedDialogs *scripted(StepsWindow *window);

    std::unique_ptr<TForm1> form_;
    Reports &reports_ = Reported();
    QTemporaryDir dir_;
};

void TestStepsWindow::init()
{
    reports_ = {};
    form_ = std::make_unique<TForm1>(96);
    Form1 = form_.get();
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void TestStepsWindow::cleanup()
{
    Form1 = nullptr;
    form_.reset();
}

StepsWindow *TestStepsWindow::open()
{
    form_->Button3->click();
    StepsWindow *window = form_->stepsWindow();
    if (window && !QTest::qWaitForWindowExposed(window))
        return nullptr;
    return window;
}

// The window open on the huge system, its working in fractions begun and
// still running; null if it is not.
StepsWindow *TestStepsWindow::fractionsOfHugeSystem()
{
    TypeHugeSystem(*form_);
    form_->Button2->click();
    StepsWindow *window = open();
    if (!window)
        return nullptr;
    window->fractions()->click();
    return window->fractionsRunning() ? window : nullptr;
}

void TestStepsWindow::solveExample()
{
    TypeSystem(*form_, ExampleA, ExampleB);
    form_->Button2->click();
}

ScriptedDialogs *TestStepsWindow::scripted(StepsWindow *window)
{
    auto dialogs = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs *kept = dialogs.get();
    window->setDialogs(std::move(dialogs));
    return kept;
}

// The key works wherever the focus is in the main window, an open cell
// editor included; every way opens the one window.
void TestStepsWindow::opensByButtonAndKey_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("the button") << "button";
    QTest::newRow("Ctrl+H in the order box") << "Edit1";
    QTest::newRow("Ctrl+H on a button") << "Button1";
    QTest::newRow("Ctrl+H in A") << "StringGrid1";
    QTest::newRow("Ctrl+H in X") << "StringGrid3";
    QTest::newRow("Ctrl+H in A's cell editor") << "editor";
}

void TestStepsWindow::opensByButtonAndKey()
{
    QFETCH(QString, way);
    solveExample();
    QVERIFY(!form_->stepsWindow());
    if (way == "button") {
        form_->Button3->click();
    } else {
        const QMap<QString, QWidget *> controls{{"Edit1", form_->Edit1},
                                                {"Button1", form_->Button1},
                                                {"StringGrid1", form_->StringGrid1},
                                                {"StringGrid3", form_->StringGrid3},
                                                {"editor", form_->StringGrid1}};
        QWidget *target = controls.value(way);
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
        if (way == "editor") {
            QTest::keyClick(form_->StringGrid1, Qt::Key_F2);
            QTRY_VERIFY(form_->StringGrid1->isEditorOpen());
        }
        QTest::keyClick(form_->windowHandle(), Qt::Key_H, Qt::ControlModifier);
    }
    StepsWindow *window = form_->stepsWindow();
    QVERIFY(window);
    QTRY_VERIFY(window->isVisible());
    QCOMPARE(window->view()->toPlainText(), WorkedExampleSteps);
    // Once more: the same window, brought forward.
    form_->activateWindow();
    QTest::keyClick(form_->windowHandle(), Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(form_->findChildren<StepsWindow *>().size(), 1);
    QCOMPARE(form_->stepsWindow(), window);
    if (way == "editor")
        QCOMPARE(form_->StringGrid1->cell(1, 1), "2"); // the key typed nothing
}

void TestStepsWindow::showsTheWorkedExample()
{
    solveExample();
    StepsWindow *window = open();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), "Ход решения");
    QCOMPARE(window->plainText(), WorkedExampleSteps);
    QVERIFY(!window->staleNote()->isVisible());
    QVERIFY(window->isWindow());
    QVERIFY(!window->isModal());
    // Resizable: no fixed size.
    QVERIFY(window->minimumSize().width() < window->maximumSize().width());
    // The main window still takes input while it is open.
    form_->activateWindow();
    QTRY_VERIFY(form_->isActiveWindow());
    SetOrder(*form_, "3");
    QCOMPARE(Order, 3);
}

void TestStepsWindow::followsTheMainWindow()
{
    solveExample();
    StepsWindow *window = open();
    QVERIFY(window);
    TypeSystem(*form_, {{"4", "0"}, {"0", "5"}}, {"8", "10"});
    form_->Button2->click();
    QVERIFY(window->plainText().endsWith("Решение X\n  x[1] = 2\n  x[2] = 2\n"));

    // Closed, it keeps what it showed until it opens again.
    window->close();
    solveExample();
    QVERIFY(window->plainText().endsWith("Решение X\n  x[1] = 2\n  x[2] = 2\n"));
    QCOMPARE(open(), window);
    QCOMPARE(window->plainText(), WorkedExampleSteps);
}

void TestStepsWindow::showsFailedSolveUpToItsFailure_data()
{
    QTest::addColumn<QList<QStringList>>("a");
    QTest::addColumn<QStringList>("b");
    QTest::addColumn<QString>("ending");

    QTest::newRow("a zero pivot at a middle step")
        << QList<QStringList>{{"2", "2", "1"}, {"1", "1", "3"}, {"4", "4", "2"}} << QStringList{"1", "2", "3"}
        << "Матрица в момент сбоя:\n     1    2     3   |     B\n  1  4    4     2   |     3\n"
           "  2      [0]  2.5   |  1.25\n  3       0     0   |  -0.5\n\n"
           "Сбой на шаге 2, строка 3: ведущий элемент a[2][2] = 0 (в столбце 2 от строки 2 вниз одни нули), и "
           "множитель m[3][2] = a[3][2] / a[2][2] = 0 / 0 — недопустимая операция. Система вырождена или "
           "несовместна.\n";
    QTest::newRow("a text that is no number") << QList<QStringList>{{"2", "x"}, {"1", "3"}} << QStringList{"3", "5"}
                                              << "Ход решения\nРешение остановилось до исключения: Неверное число: "
                                                 "A, строка 1, столбец 2.\n";
}

void TestStepsWindow::showsFailedSolveUpToItsFailure()
{
    QFETCH(QList<QStringList>, a);
    QFETCH(QStringList, b);
    QFETCH(QString, ending);

    solveExample();
    StepsWindow *window = open();
    QVERIFY(window);
    SetOrder(*form_, QString::number(a.size()));
    TypeSystem(*form_, a, b);
    form_->Button2->click();
    QCOMPARE(reports_.texts.size(), 1); // the error box, as ever
    QVERIFY2(window->plainText().endsWith(ending), qPrintable(window->plainText()));
    QVERIFY(!window->plainText().contains("Решение X"));
    QVERIFY(!window->staleNote()->isVisible()); // it shows the failed solve itself
}

// The note at the top, as the status line says «Решение устарело».
void TestStepsWindow::saysWhenStale()
{
    solveExample();
    StepsWindow *window = open();
    QVERIFY(window);
    QVERIFY(!window->staleNote()->isVisible());
    form_->StringGrid1->setCell(1, 1, "7");
    QVERIFY(window->staleNote()->isVisible());
    QCOMPARE(window->staleNote()->text(), "Решение устарело: A, B или порядок изменились после этого решения");
    form_->StringGrid1->setCell(1, 1, "2");
    QVERIFY(!window->staleNote()->isVisible());
    SetOrder(*form_, "3");
    QVERIFY(window->staleNote()->isVisible());
    SetOrder(*form_, "2");
    QVERIFY(!window->staleNote()->isVisible());
    // A window opened while the tables differ says so at once.
    window->close();
    form_->StringGrid2->setCell(0, 2, "6");
    QVERIFY(open());
    QVERIFY(window->staleNote()->isVisible());
}

void TestStepsWindow::copiesTextAndHtml()
{
    solveExample();
    StepsWindow *window = open();
    QVERIFY(window);
    QApplication::clipboard()->clear();
    window->view()->setFocus();
    QTRY_VERIFY(window->view()->hasFocus());
    QTest::keyClick(window->windowHandle(), Qt::Key_C, Qt::ControlModifier);
    const QMimeData *data = QApplication::clipboard()->mimeData();
    QVERIFY(data);
    QCOMPARE(data->text(), WorkedExampleSteps);
    const QString html = data->html();
    QCOMPARE(html.count("<table"), 2);
    QVERIFY(html.contains("<td align=\"right\" style=\"white-space:nowrap;background-color:#ffd966;font-weight:bold\" "
                          "title=\"2.00000000000000000000E0\">[2]</td>"));
    QVERIFY(html.contains(QStringLiteral("x[1] = <span title=\"%1\">0.8</span>")
                              .arg(QString::fromStdU16String(FullText(form_->lastSolve().x[1], u'.')))));

    // From a button as well; with a part selected in the record, that part.
    QApplication::clipboard()->clear();
    window->buttons().first()->setFocus();
    QTest::keyClick(window->windowHandle(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), WorkedExampleSteps);
    window->view()->setFocus();
    QTextCursor cursor = window->view()->document()->find("Обратный ход");
    window->view()->setTextCursor(cursor);
    QTest::keyClick(window->windowHandle(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), "Обратный ход");
}

// The file names the system as typed and when it was solved; the PDF reads
// back in a PDF reader with the record's words.
void TestStepsWindow::savesHtmlAndPdf()
{
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    TypeSystem(*form_, {{"2", "1"}, {" 1 ", "3.0"}}, {"3", "5"});
    form_->Button2->click();
    StepsWindow *window = open();
    QVERIFY(window);
    ScriptedDialogs *dialogs = scripted(window);

    dialogs->fileName = dir_.filePath("steps.html");
    window->saveHtmlAs();
    QCOMPARE(window->status()->text(), "Сохранён файл «steps.html»");
    const QString html = QString::fromUtf8(FileBytes(dialogs->fileName));
    QVERIFY(html.startsWith("<!DOCTYPE html>"));
    QVERIFY(html.contains("<title>Ход решения от " + today));
    QVERIFY(html.contains("<p>Решено " + today));
    QVERIFY(html.contains("<h3>Система, как она была набрана</h3>"));
    QVERIFY(html.contains("<tr><th style=\"white-space:nowrap\">2</th><td align=\"right\" style=\"white-space:nowrap\"> "
                          "1 </td><td align=\"right\" style=\"white-space:nowrap\">3.0</td>"));
    QVERIFY(html.contains(QStringLiteral("x[2] = <span title=\"%1\">1.4</span>")
                              .arg(QString::fromStdU16String(FullText(form_->lastSolve().x[2], u'.')))));

    dialogs->fileName = dir_.filePath("steps.pdf");
    window->savePdfAs();
    QCOMPARE(window->status()->text(), "Сохранён файл «steps.pdf»");
    QVERIFY(FileBytes(dialogs->fileName).startsWith("%PDF-"));
    QCOMPARE(PdfPages(dialogs->fileName), 1);
    const QString text = PdfText(dialogs->fileName);
    for (const QString &expected : QStringList{"Ход решения", "Решено " + today, "Система, как она была набрана", "3.0",
                                               "x[1] = 0.8", "x[2] = 1.4"})
        QVERIFY2(text.contains(expected), qPrintable(expected + " not in: " + text));
    QVERIFY(dialogs->problems.isEmpty());

    // A larger record runs over pages, every step on them.
    TypeLargeSystem(*form_, 12);
    form_->Button2->click();
    QVERIFY(window->savePdf(dir_.filePath("large.pdf")));
    QVERIFY(PdfPages(dir_.filePath("large.pdf")) > 1);
    const QString large = PdfText(dir_.filePath("large.pdf"));
    for (int k = 1; k <= 11; ++k)
        QVERIFY2(large.contains(QStringLiteral("Шаг %1 ").arg(k)), qPrintable(QString::number(k)));
    QVERIFY(large.contains("x[12] ="));
    // Wide tables are drawn smaller, never with their values broken over lines.
    const SolveRecord record = RecordSolve(MatrixA, VectorB, 12);
    for (int i = 2; i <= 12; ++i) {
        const QString value = QString::fromStdU16String(SixDigitText(record.Working(1)(i, 13), u'.'));
        QVERIFY2(large.contains(value), qPrintable(value));
    }
}

// A write that fails part of the way leaves the file that was there, and says why.
void TestStepsWindow::failedSaveKeepsTheOldFile()
{
    solveExample();
    StepsWindow *window = open();
    QVERIFY(window);
    ScriptedDialogs *dialogs = scripted(window);
    for (const QString suffix : {"html", "pdf"}) {
        dialogs->fileName = dir_.filePath("kept." + suffix);
        QFile old(dialogs->fileName);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("the old file") == 12);
        old.close();
        const QStringList entries = FolderEntries(dir_.path());
        {
            const FileSizeLimit limit(100);
            QVERIFY(limit.ok());
            suffix == "html" ? window->saveHtmlAs() : window->savePdfAs();
        }
        QCOMPARE(FileBytes(dialogs->fileName), QByteArray("the old file"));
        QCOMPARE(FolderEntries(dir_.path()), entries);
        QVERIFY2(window->status()->text().startsWith("Не удаётся сохранить файл «kept." + suffix + "»: "),
                 qPrintable(window->status()->text()));
        QCOMPARE(dialogs->problems.last(), window->status()->text());
    }
    QCOMPARE(dialogs->problems.size(), 2);
}

void TestStepsWindow::printsThroughTheDialog()
{
    solveExample();
    StepsWindow *window = open();
    QVERIFY(window);
    ScriptedDialogs *dialogs = scripted(window);
    window->print(); // cancelled
    QVERIFY(window->status()->text().isEmpty());
    dialogs->printTo = dir_.filePath("printed.pdf");
    window->print();
    QCOMPARE(window->status()->text(), "Ход решения отправлен на печать");
    QCOMPARE(PdfPages(dialogs->printTo), 1);
    QVERIFY(PdfText(dialogs->printTo).contains("x[2] = 1.4"));
}

// Over a value, its 21 digits, as over X's cells in the main window; over
// words, nothing.
void TestStepsWindow::hoverShowsTwentyOneDigits()
{
    solveExample();
    StepsWindow *window = open();
    QVERIFY(window);
    QPlainTextEdit *view = window->view();
    const auto pointAt = [view](const QString &line, int column) {
        const QTextBlock block = view->document()->find(line).block();
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + column);
        const QRect before = view->cursorRect(cursor);
        cursor.setPosition(block.position() + column + 1);
        const QRect after = view->cursorRect(cursor);
        return QPoint((before.x() + after.x()) / 2, before.center().y());
    };
    const TVector &x = form_->lastSolve().x;
    const QString x1 = QString::fromStdU16String(FullText(x[1], u'.'));
    // "  x[1] = 0.8": the 0 and the 8 of the value, its first and last characters.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    QCOMPARE(window->valueAt(pointAt("  x[1] = 0.8", 9)), x1);
    QCOMPARE(window->valueAt(pointAt("  x[1] = 0.8", 11)), x1);
    QCOMPARE(window->valueAt(pointAt("  x[1] = 0.8", 4)), QString()); // the index
    QCOMPARE(window->valueAt(pointAt("  x[1] = 0.8", 7)), QString()); // "="
    // A marked value in a table: the pivot [2].
    QCOMPARE(window->valueAt(pointAt("  1  [2]    1   |    3", 6)), "2.00000000000000000000E0");

    // Through the tooltip event, as a hovering mouse brings it.
    const QPoint point = pointAt("  x[1] = 0.8", 10);
    QHelpEvent help(QEvent::ToolTip, point, view->viewport()->mapToGlobal(point));
    QApplication::sendEvent(view->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), x1);
    QToolTip::hideText();
}

void TestStepsWindow::switchShowsTwentyOneDigits()
{
    solveExample();
    StepsWindow *window = open();
    QVERIFY(window);
    QCOMPARE(window->fullDigits()->text(), "21 знак");
    window->fullDigits()->click();
    const TVector &x = form_->lastSolve().x;
    const QString text = window->plainText();
    QVERIFY(text.endsWith(QStringLiteral("Решение X\n  x[1] = %1\n  x[2] = %2\n")
                              .arg(QString::fromStdU16String(FullText(x[1], u'.')),
                                   QString::fromStdU16String(FullText(x[2], u'.')))));
    QVERIFY(text.contains("  m[2][1] = a[2][1] / a[1][1] = 1.00000000000000000000E0 / 2.00000000000000000000E0 = "
                          "5.00000000000000000000E-1\n"));
    QCOMPARE(window->view()->toPlainText(), text);
    // It stays on for the next solve.
    form_->Button2->click();
    QVERIFY(window->plainText().contains("5.00000000000000000000E-1"));
    window->fullDigits()->click();
    QCOMPARE(window->plainText(), WorkedExampleSteps);
}

// «Дроби»: the same pivoting over the exact values, with X as fractions and
// 30 digits, or the ranks, the reduced row echelon form and the general
// solution; every fraction here was worked out by hand.
void TestStepsWindow::fractionsShowTheExactWorking_data()
{
    QTest::addColumn<QList<QStringList>>("a");
    QTest::addColumn<QStringList>("b");
    QTest::addColumn<bool>("whole"); // the lines are all of the text, not only some of it
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("the worked example") << ExampleA << ExampleB << true
                                        << QStringList{"Ход решения в дробях",
                                                       "Система A·X = B порядка 2: те же шаги над точными значениями "
                                                       "введённых чисел, в несократимых дробях.",
                                                       "Расширенная матрица [A | B]",
                                                       "1 2 | B",
                                                       "1 2 1 | 3",
                                                       "2 1 3 | 5",
                                                       "Шаг 1",
                                                       "Ведущий элемент в столбце 1: a[1][1] = [2], строка 1.",
                                                       "Без перестановки.",
                                                       "Множители:",
                                                       "m[2][1] = 1/2",
                                                       "Матрица после шага 1:",
                                                       "1 2 | B",
                                                       "1 [2] 1 | 3",
                                                       "2 0* 5/2* | 7/2*",
                                                       "Решение X точно",
                                                       "x[1] = 4/5 ≈ 8E-1",
                                                       "x[2] = 7/5 ≈ 1.4E0"};
    // The third row of A is the sum of the first two: x − z = 0 and y + 2z = 0 span A's rows.
    const QList<QStringList> dependent{{"0.3", "0.7", "1.1"}, {"0.2", "0.9", "1.6"}, {"0.5", "1.6", "2.7"}};
    QTest::newRow("no solution") << dependent << QStringList{"1", "1", "1"} << false
                                 << QStringList{"Шаг 3: в столбце 3 от этой строки вниз только нули, исключение "
                                                "остановлено.",
                                                "Ранг A = 2, ранг [A|B] = 3, порядок 3: система несовместна.",
                                                "Приведённая ступенчатая форма [A | B]:", "1 1 0 -1 | 0",
                                                "2 0 1 2 | 0", "3 0 0 0 | 1"};
    // With b = 1, 1, 2: 3x + 7y = 10, 2x + 9y = 10 at z = 0 give x = 20/13, y = 10/13.
    QTest::newRow("infinitely many") << dependent << QStringList{"1", "1", "2"} << false
                                     << QStringList{"Ранг A = 2, ранг [A|B] = 2, порядок 3: система имеет бесконечно "
                                                    "много решений.",
                                                    "1 1 0 -1 | 20/13", "2 0 1 2 | 10/13", "3 0 0 0 | 0",
                                                    "Общее решение", "Свободные неизвестные: x[3] — любые числа.",
                                                    "x[1] = 20/13 + x[3]", "x[2] = 10/13 − 2·x[3]"};
    QTest::newRow("a fraction to 30 digits") << QList<QStringList>{{"0.3"}} << QStringList{"-0.7"} << false
                                             << QStringList{"x[1] = -7/3 ≈ -2.33333333333333333333333333333E0"};
}

void TestStepsWindow::fractionsShowTheExactWorking()
{
    QFETCH(QList<QStringList>, a);
    QFETCH(QStringList, b);
    QFETCH(bool, whole);
    QFETCH(QStringList, lines);

    SetOrder(*form_, QString::number(a.size()));
    TypeSystem(*form_, a, b);
    form_->Button2->click();
    StepsWindow *window = open();
    QVERIFY(window);
    QCOMPARE(window->fractions()->text(), "Дроби");
    window->fractions()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window->fractionsRunning(), 20000);
    const QStringList shown = InkedLines(window->plainText());
    if (whole)
        QCOMPARE(shown, lines);
    else
        QVERIFY2(InOrder(shown, lines), qPrintable(shown.join(u'\n')));
    QCOMPARE(window->view()->toPlainText(), window->plainText());
    QVERIFY(!shown.contains("Решение X точно") || whole || a.size() == 1);
    // Off again: the 80-bit working.
    window->fractions()->click();
    QVERIFY(window->plainText().startsWith("Ход решения\n"));
}

// Numbers near 1E±4000 take the exact working long (far beyond the wait
// below when it is not cancelled): a note says so meanwhile, and a
// new solve drops it, leaving no thread behind and no stale result.
void TestStepsWindow::fractionsAreCancelledByANewSolve()
{
    StepsWindow *window = fractionsOfHugeSystem();
    QVERIFY(window);
    QVERIFY(InkedLines(window->plainText()).contains("Идёт точное вычисление в дробях…"));
    SetOrder(*form_, "2");
    solveExample();
    QTRY_COMPARE_WITH_TIMEOUT(window->fractionWorkers(), 0, 20000);
    QVERIFY(InkedLines(window->plainText()).contains("x[1] = 4/5 ≈ 8E-1"));
    QTest::qWait(50);
    QVERIFY(InkedLines(window->plainText()).contains("x[2] = 7/5 ≈ 1.4E0"));
}

// A closed window computes nothing: closing cancels the working in
// fractions, and opening again starts it afresh.
void TestStepsWindow::fractionsStopWhenTheWindowCloses()
{
    StepsWindow *window = fractionsOfHugeSystem();
    QVERIFY(window);
    window->close();
    QTRY_COMPARE_WITH_TIMEOUT(window->fractionWorkers(), 0, 20000);

    QVERIFY(open() == window);
    QVERIFY(window->fractions()->isChecked());
    QVERIFY(window->fractionsRunning());
    QVERIFY(InkedLines(window->plainText()).contains("Идёт точное вычисление в дробях…"));
    window->fractions()->click();
    QTRY_COMPARE_WITH_TIMEOUT(window->fractionWorkers(), 0, 20000);
}

// With «Дроби» on, the files hold the working in fractions, and a PDF reader
// reads the fractions back.
void TestStepsWindow::fractionsSaveAsTheyAreShown()
{
    solveExample();
    StepsWindow *window = open();
    QVERIFY(window);
    window->fractions()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window->fractionsRunning(), 20000);

    QVERIFY(window->saveHtml(dir_.filePath("fractions.html")));
    const QString html = QString::fromUtf8(FileBytes(dir_.filePath("fractions.html")));
    for (const QString &expected : QStringList{"Ход решения в дробях", "5/2*", "x[1] = 4/5 ≈ 8E-1"})
        QVERIFY2(html.contains(expected), qPrintable(expected));

    QVERIFY(window->savePdf(dir_.filePath("fractions.pdf")));
    const QString text = PdfText(dir_.filePath("fractions.pdf"));
    for (const QString &expected :
         QStringList{"Ход решения в дробях", "m[2][1] = 1/2", "x[1] = 4/5 ≈ 8E-1", "x[2] = 7/5 ≈ 1.4E0"})
        QVERIFY2(text.contains(expected), qPrintable(expected + " not in: " + text));
    QVERIFY(!text.contains("x[1] = 0.8"));
}

// The colours only add to the marks: the pivot's place on yellow, changed
// entries in the warning colour.
void TestStepsWindow::marksAreColouredToo()
{
    solveExample();
    StepsWindow *window = open();
    QVERIFY(window);
    const auto formatsOf = [window](const QString &line) {
        QStringList found;
        for (const QTextLayout::FormatRange &range :
             window->view()->document()->find(line).block().layout()->formats())
            found << QStringLiteral("%1+%2 %3 %4")
                         .arg(range.start)
                         .arg(range.length)
                         .arg(range.format.background().color().name(), range.format.foreground().color().name());
        return found.join(", ");
    };
    QCOMPARE(formatsOf("  1  [2]    1   |    3"), "5+3 #ffd966 #000000");
    QCOMPARE(formatsOf("  2   0*  2.5*  |  3.5*"),
             QStringLiteral("6+2 %1 %2, 10+4 %1 %2, 19+4 %1 %2").arg("#000000", StatusLine::WarningColor().name()));
    QCOMPARE(formatsOf("  2  1   3   |  5"), QString());
}

// Scrolling, copying and closing from the keyboard, with Tab through the
// controls.
void TestStepsWindow::keyboardOnly()
{
    TypeLargeSystem(*form_, 30);
    form_->Button2->click();
    QTest::keyClick(form_->windowHandle(), Qt::Key_H, Qt::ControlModifier);
    StepsWindow *window = form_->stepsWindow();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTRY_COMPARE(QApplication::focusWidget(), window->view());
    QScrollBar *bar = window->view()->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(window->windowHandle(), Qt::Key_PageDown);
    QVERIFY(bar->value() > 0);
    QTest::keyClick(window->windowHandle(), Qt::Key_End, Qt::ControlModifier);
    QVERIFY(bar->value() > bar->maximum() / 2);
    QVERIFY(window->view()->viewport()->rect().contains(window->view()->cursorRect()));
    QVERIFY(window->view()->textCursor().atEnd());

    QList<QWidget *> order{window->fullDigits(), window->fractions()};
    for (QPushButton *button : window->buttons())
        order << button;
    order << window->view();
    for (QWidget *expected : order) {
        QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!window->isVisible());
    QVERIFY(form_->isVisible());
}

// The record is exposed as text, marks and all, line by line at the caret.
void TestStepsWindow::screenReaderReadsTheText()
{
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    solveExample();
    StepsWindow *window = open();
    QVERIFY(window);
    QAccessibleInterface *record = QAccessible::queryAccessibleInterface(window->view());
    QVERIFY(record && record->textInterface());
    QCOMPARE(record->text(QAccessible::Name), "Ход решения");
    QVERIFY(record->state().readOnly);
    QAccessibleTextInterface *text = record->textInterface();
    QCOMPARE(text->text(0, text->characterCount()), WorkedExampleSteps);
    window->view()->setFocus();
    QTextCursor cursor = window->view()->document()->find("  2   0*");
    cursor.movePosition(QTextCursor::StartOfBlock);
    window->view()->setTextCursor(cursor);
    int start = 0, end = 0;
    QCOMPARE(text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end).trimmed(),
             "2   0*  2.5*  |  3.5*");
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
}

void TestStepsWindow::legibleAtDensity_data()
{
    QTest::addColumn<int>("density");
    QTest::newRow("96") << 96;
    QTest::newRow("144") << 144;
    QTest::newRow("192") << 192;
}

// The font grows with the density, and every control is at least as large
// as its text needs.
void TestStepsWindow::legibleAtDensity()
{
    QFETCH(int, density);
    TForm1 form(density);
    TypeSystem(form, ExampleA, ExampleB);
    form.Button2->click();
    form.Button3->click();
    StepsWindow *window = form.stepsWindow();
    QVERIFY(window && QTest::qWaitForWindowExposed(window));
    window->setStale(true);
    QCOMPARE(window->view()->font().pixelSize(), 16 * density / 96);
    QCOMPARE(window->font().pixelSize(), 18 * density / 96);
    QCOMPARE(window->size(), QSize(900, 640) * density / 96);

    QList<QAbstractButton *> controls{window->fullDigits()};
    for (QPushButton *button : window->buttons())
        controls << button;
    for (QAbstractButton *control : controls) {
        QVERIFY2(control->width() >= control->sizeHint().width() && control->height() >= control->sizeHint().height(),
                 qPrintable(control->text()));
        QVERIFY(control->fontMetrics().horizontalAdvance(control->text()) < control->width());
        QVERIFY(control->fontMetrics().height() < control->height());
    }
    // The note wraps its words onto as many lines as it needs.
    QLabel *note = window->staleNote();
    QVERIFY(note->isVisible());
    QVERIFY(note->height() >= note->heightForWidth(note->width()));
    // The record's lines are a whole line of its font apart.
    const QFontMetrics record(window->view()->font());
    QTextCursor line(window->view()->document()->firstBlock());
    const int first = window->view()->cursorRect(line).top();
    line.movePosition(QTextCursor::NextBlock);
    QVERIFY(window->view()->cursorRect(line).top() - first >= record.height());
}

int main(int argc, char *argv[])
{
    return RunWindowSuite<TestStepsWindow>(argc, argv);
}

#include "test_stepswindow.moc"
