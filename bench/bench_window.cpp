#include "Application.h"
#include "BenchApplication.h"
#include "ExactCheck.h"
#include "ExactSystems.h"
#include "StatusLine.h"
#include "StepsWindow.h"
#include "StringGrid.h"
#include "SystemExchange.h"
#include "Unit1.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <malloc.h>

namespace {

struct Window {
    TForm1 form{96};

    Window()
    {
        form.show();
        QApplication::processEvents();
    }

    // Each change as the event loop handles a click: the handler, then
    // whatever it posted, then one repaint. Every new order is a step to
    // undo; the history is let go each round, so that the heap shows what
    // the tables keep.
    void hugeAndBack()
    {
        // The largest counts the tables take, set through the order's keeper
        // since «Изменить порядок» refuses an order beyond 30.
        form.applyOrder(2147483646, std::nullopt);
        QApplication::processEvents();
        form.repaint();
        changeOrders({"30"});
    }
    // The largest order a solve takes, down to the smallest and back.
    void thirtyToOneAndBack() { changeOrders({"1", "30"}); }

    void changeOrders(std::initializer_list<const char *> orders)
    {
        for (const char *order : orders) {
            setOrder(order);
            QApplication::processEvents();
            form.repaint();
        }
        form.exchange()->undoStack().clear();
    }

    void setOrder(const QString &text)
    {
        form.Edit1->setText(text);
        form.Button1Click();
    }
};

// A screen reader as the program sees it: accessibility switched on, and
// every event read back, a table's shape and its cells on screen included.
struct AccessibilityClient {
    QAccessible::UpdateHandler previous;

    AccessibilityClient()
    {
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
        previous = QAccessible::installUpdateHandler(read);
    }
    ~AccessibilityClient()
    {
        QAccessible::installUpdateHandler(previous);
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
    }

    static void read(QAccessibleEvent *event)
    {
        QAccessibleInterface *iface = event->accessibleInterface();
        if (!iface || !iface->isValid())
            return;
        benchmark::DoNotOptimize(iface->text(QAccessible::Name));
        benchmark::DoNotOptimize(iface->state());
        if (QAccessibleTableInterface *table = iface->tableInterface()) {
            benchmark::DoNotOptimize(table->rowCount());
            benchmark::DoNotOptimize(table->columnCount());
            for (int i = 0, n = iface->childCount(); i < n; ++i)
                benchmark::DoNotOptimize(iface->child(i)->text(QAccessible::Name));
        }
    }
};

// Order 30 with every cell filled: 930 conversions, the solve, 30 results.
void BM_Button2Click30(benchmark::State &state)
{
    BenchApplication();
    Window w;
    w.setOrder("30");
    for (int i = 1; i <= 30; ++i) {
        for (int j = 1; j <= 30; ++j)
            w.form.StringGrid1->setCell(j, i, QString::number(i == j ? 31 + i : (i * 7 + j * 13) % 19 - 9) + ".25");
        w.form.StringGrid2->setCell(0, i, QString::number(i) + ".5e-1");
    }
    for (auto _ : state)
        w.form.Button2Click();
    benchmark::DoNotOptimize(VectorX);
}

// From the click on «Решить СЛАУ» to the line giving the exact error: the
// click, the exact solve and the true error on the worker, and the line
// changed when the result is handed back. Order 30, ten significant digits
// with exponents from −3 to 3. Wall time: the worker's time is not the
// window thread's.
void BM_ClickToExactError30(benchmark::State &state)
{
    BenchApplication();
    Window w;
    w.setOrder("30");
    const SystemTextTable t = TenDigitSystem(30, 30, -3, 3, false);
    for (int i = 1; i <= 30; ++i) {
        for (int j = 1; j <= 30; ++j)
            w.form.StringGrid1->setCell(j, i, QString::fromStdU16String(t.a[std::size_t(i - 1) * 30 + (j - 1)]));
        w.form.StringGrid2->setCell(0, i, QString::fromStdU16String(t.b[std::size_t(i - 1)]));
    }
    for (auto _ : state) {
        w.form.Button2Click();
        while (w.form.exactCheck()->isRunning())
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    if (!w.form.statusLine()->message().contains(QStringLiteral("точная погрешность")))
        state.SkipWithError("the line does not give the exact error");
}

// Order 30 with entries near 1E±4000, whose exact solve runs for tens of
// seconds: the exact check alone (argument 0), or with «Дроби» in «Ход
// решения» working too (argument 1). For a second of it the window's event
// loop is timed by a timer due every millisecond that also has A repainted,
// as typing would: the longest wait between its calls. Then an edit (and
// «Дроби» unticked) cancels; the time until no worker is left, and apart
// the untick itself, which draws the 80-bit working again.
void BM_WindowDuringHugeExact(benchmark::State &state)
{
    BenchApplication();
    const bool fractions = state.range(0) != 0;
    Window w;
    w.setOrder("30");
    const SystemTextTable t = TenDigitSystem(30, 4000, 3990, 4000, true);
    for (int i = 1; i <= 30; ++i) {
        for (int j = 1; j <= 30; ++j)
            w.form.StringGrid1->setCell(j, i, QString::fromStdU16String(t.a[std::size_t(i - 1) * 30 + (j - 1)]));
        w.form.StringGrid2->setCell(0, i, QString::fromStdU16String(t.b[std::size_t(i - 1)]));
    }
    const QString b1 = w.form.StringGrid2->cell(0, 1);
    double longestWait = 0;
    double slowestCancel = 0;
    double slowestUntick = 0;
    for (auto _ : state) {
        w.form.Button2Click();
        StepsWindow *steps = nullptr;
        if (fractions) {
            w.form.Button3Click();
            steps = w.form.stepsWindow();
            steps->fractions()->setChecked(true);
        }
        // What opening and filling the windows costs is measured elsewhere:
        // the timing starts once they have been painted.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 200)
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        QElapsedTimer since;
        since.start();
        qint64 last = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = since.nsecsElapsed();
            longestWait = std::max(longestWait, double(now - last) / 1e6);
            last = now;
            w.form.StringGrid1->viewport()->update();
        });
        tick.start();
        while (since.elapsed() < 1000)
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        tick.stop();
        if (!w.form.exactCheck()->isRunning() || (steps && !steps->fractionsRunning())) {
            state.SkipWithError("the exact work ended within a second: not the case meant");
            return;
        }

        QElapsedTimer cancel;
        cancel.start();
        w.form.StringGrid2->setCell(0, 1, QStringLiteral("2"));
        if (steps) {
            // Unticking shows the 80-bit working again, drawn on this thread.
            QElapsedTimer untick;
            untick.start();
            steps->fractions()->setChecked(false);
            slowestUntick = std::max(slowestUntick, double(untick.nsecsElapsed()) / 1e6);
        }
        while (w.form.exactCheck()->workers() > 0 || (steps && steps->fractionWorkers() > 0)) {
            QApplication::processEvents();
            QThread::usleep(200);
        }
        slowestCancel = std::max(slowestCancel, double(cancel.nsecsElapsed()) / 1e6);
        w.form.StringGrid2->setCell(0, 1, b1);
        if (steps)
            steps->close();
    }
    state.counters["longest_wait_ms"] = longestWait;
    state.counters["slowest_cancel_ms"] = slowestCancel;
    if (fractions)
        state.counters["untick_ms"] = slowestUntick;
}

// The largest order the tables take and back, each followed by one repaint.
// The heap must not grow with the count.
void BM_OrderHugeAndBack(benchmark::State &state)
{
    BenchApplication();
    Window w;
    w.hugeAndBack(); // caches of the first paint are not growth
    const std::size_t heapBefore = mallinfo2().uordblks;
    for (auto _ : state)
        w.hugeAndBack();
    state.counters["heap_growth_bytes"] = double(mallinfo2().uordblks) - double(heapBefore);
}

} // namespace

// The same with a screen reader listening: the figure to hold against the one above.
void BM_OrderHugeAndBackAccessible(benchmark::State &state)
{
    BenchApplication();
    AccessibilityClient client;
    Window w;
    w.hugeAndBack();
    const std::size_t heapBefore = mallinfo2().uordblks;
    for (auto _ : state)
        w.hugeAndBack();
    state.counters["heap_growth_bytes"] = double(mallinfo2().uordblks) - double(heapBefore);
}

namespace {

// Order 30 to 1 and back, each followed by one repaint, without a screen
// reader listening and with one: the figures to hold against each other.
void Order30To1AndBack(benchmark::State &state)
{
    Window w;
    w.setOrder("30");
    w.thirtyToOneAndBack();
    for (auto _ : state)
        w.thirtyToOneAndBack();
}

void BM_Order30To1AndBack(benchmark::State &state)
{
    BenchApplication();
    Order30To1AndBack(state);
}

void BM_Order30To1AndBackAccessible(benchmark::State &state)
{
    BenchApplication();
    AccessibilityClient client;
    Order30To1AndBack(state);
}

} // namespace

BENCHMARK(BM_Button2Click30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClickToExactError30)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowDuringHugeExact)->Arg(0)->Arg(1)->Iterations(3)->Repetitions(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OrderHugeAndBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderHugeAndBackAccessible)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Order30To1AndBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Order30To1AndBackAccessible)->Unit(benchmark::kMillisecond);
