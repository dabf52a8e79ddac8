// «Ход решения»: the record written out, the window opened by its key until
// its record is painted, and its repaints while the record scrolls.
#include "BenchApplication.h"
#include "SolveRecord.h"
#include "StepsText.h"
#include "StepsWindow.h"
#include "StringGrid.h"
#include "Unit1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <random>

namespace {

// A system of order n whose every step exchanges and changes rows.
void Fill(TMatrix &a, TVector &b, int n)
{
    std::mt19937_64 random(n);
    std::uniform_real_distribution<double> entry(-1, 1);
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j)
            a[i][j] = entry(random);
        b[i] = entry(random);
    }
}

// The text of the record as the window shows it: the record made again, the
// document, and its plain text with the places of its values and marks.
void BM_StepsText(benchmark::State &state)
{
    const int n = int(state.range(0));
    TMatrix a;
    TVector b;
    Fill(a, b, n);
    for (auto _ : state) {
        const SolveRecord record = RecordSolve(a, b, n);
        const StepsDocument document = MakeStepsDocument(record, {u'.', false});
        std::vector<StepsTextRun> runs;
        std::u16string text = StepsPlainText(document, &runs);
        benchmark::DoNotOptimize(text);
    }
}

// Counts the paints of one widget.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// The main window at 96 pixels per inch with a system of order n solved.
struct SolvedWindow {
    TForm1 form{96};

    explicit SolvedWindow(int n)
    {
        form.show();
        form.Edit1->setText(QString::number(n));
        form.Button1Click();
        TMatrix a;
        TVector b;
        Fill(a, b, n);
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= n; ++j)
                form.StringGrid1->setCell(j, i, QString::number(double(a[i][j]), 'g', 17));
            form.StringGrid2->setCell(0, i, QString::number(double(b[i]), 'g', 17));
        }
        form.Button2Click();
        form.activateWindow();
        QApplication::processEvents();
    }

    // Ctrl+H as the window system delivers it, then the event loop until the
    // record has been painted.
    void open(PaintCounter &counter)
    {
        const int before = counter.paints;
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            form.windowHandle(), QEvent::KeyPress, Qt::Key_H, Qt::ControlModifier);
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            form.windowHandle(), QEvent::KeyRelease, Qt::Key_H, Qt::ControlModifier);
        while (counter.paints == before)
            QApplication::processEvents(QEventLoop::AllEvents);
    }
};

// From the key to the painted record. The first opening, which builds the
// window, is reported apart; each round after it opens the closed window
// on a record made afresh.
void BM_StepsWindowOpen(benchmark::State &state)
{
    BenchApplication();
    SolvedWindow w(int(state.range(0)));
    PaintCounter counter;
    QElapsedTimer first;
    first.start();
    // The window does not exist until the key: it is watched once it does.
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
        w.form.windowHandle(), QEvent::KeyPress, Qt::Key_H, Qt::ControlModifier);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
        w.form.windowHandle(), QEvent::KeyRelease, Qt::Key_H, Qt::ControlModifier);
    StepsWindow *window = w.form.stepsWindow();
    if (!window) {
        state.SkipWithError("Ctrl+H opened no window");
        return;
    }
    window->view()->viewport()->installEventFilter(&counter);
    while (counter.paints == 0)
        QApplication::processEvents(QEventLoop::AllEvents);
    state.counters["first_open_ms"] = double(first.nsecsElapsed()) / 1e6;
    for (auto _ : state) {
        state.PauseTiming();
        window->close();
        w.form.activateWindow();
        QApplication::processEvents();
        state.ResumeTiming();
        w.open(counter);
    }
}

// One repaint of the order-30 record after each scroll by a page, down to
// the end and back up; the slowest is reported beside the median.
void BM_StepsScrollRepaint(benchmark::State &state)
{
    BenchApplication();
    SolvedWindow w(30);
    w.form.Button3Click();
    QApplication::processEvents();
    QPlainTextEdit *view = w.form.stepsWindow()->view();
    QScrollBar *bar = view->verticalScrollBar();
    int direction = 1;
    double slowest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (bar->value() == (direction > 0 ? bar->maximum() : bar->minimum()))
            direction = -direction;
        bar->setValue(bar->value() + direction * bar->pageStep());
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        view->viewport()->repaint();
        slowest = std::max(slowest, double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["slowest_ms"] = slowest;
}

} // namespace

BENCHMARK(BM_StepsText)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepsWindowOpen)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StepsScrollRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();
