#include "Application.h"
#include "BenchApplication.h"
#include "StringGrid.h"
#include "Unit1.h"

#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

struct Window {
    TApplication application{QStringLiteral("bench_all")};
    TForm1 form{96};

    Window()
    {
        application.reporter = [](const QString &, const QString &text) { qFatal("%s", qPrintable(text)); };
        form.show();
        QApplication::processEvents();
    }

    // Each change as the event loop handles a click: the handler, then
    // whatever it posted, then one repaint.
    void hugeAndBack()
    {
        for (const char *order : {"2147483646", "30"}) {
            setOrder(order);
            QApplication::processEvents();
            form.repaint();
        }
    }

    void setOrder(const QString &text)
    {
        form.Edit1->setText(text);
        form.Button1Click();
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

BENCHMARK(BM_Button2Click30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrderHugeAndBack)->Unit(benchmark::kMillisecond);
