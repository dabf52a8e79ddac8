#include "Application.h"
#include "BenchApplication.h"
#include "StringGrid.h"
#include "SystemExchange.h"
#include "Unit1.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

struct Window {
    TForm1 form{96};

    explicit Window(const char *order)
    {
        form.Edit1->setText(order);
        form.Button1Click();
        form.show();
        QApplication::processEvents();
    }

    // Ctrl+V as the focused table receives it, then the repaint it caused.
    void pasteKey()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QApplication::sendEvent(form.StringGrid1, &press);
        form.repaint();
    }
};

// n rows of n + 1 cells; salt makes one block differ from the next.
QString SystemText(int n, int salt)
{
    QString text;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n + 1; ++j)
            text += QString::number((i * 31 + j * 17 + salt) % 97 - 48) + QStringLiteral(".125") + (j <= n ? u'\t' : u'\n');
    }
    return text;
}

// A spreadsheet-like text of about the given size: rows of 31 numbers.
QString LargeText(qsizetype bytes)
{
    QString row;
    for (int j = 0; j < 31; ++j)
        row += QStringLiteral("-12.375") + (j < 30 ? u'\t' : u'\n');
    return row.repeated(bytes / row.size());
}

// A full 30 × 31 block pasted at A's first cell, the order already 30, from
// the keypress until the tables are repainted.
void BM_PasteSystem30(benchmark::State &state)
{
    BenchApplication();
    Window w("30");
    w.form.exchange()->undoStack().setUndoLimit(8); // the history stays small while the loop runs
    const QString texts[] = {SystemText(30, 0), SystemText(30, 1)};
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QGuiApplication::clipboard()->setText(texts[i++ % 2]);
        w.form.StringGrid1->setCurrentCell(1, 1);
        state.ResumeTiming();
        w.pasteKey();
    }
}

// The same block arriving while the order is 2: it sets the order to 30 first.
void BM_PasteSystem30SettingOrder(benchmark::State &state)
{
    BenchApplication();
    Window w("2");
    QGuiApplication::clipboard()->setText(SystemText(30, 0));
    for (auto _ : state) {
        w.form.StringGrid1->setCurrentCell(1, 1);
        w.pasteKey();
        state.PauseTiming();
        w.form.exchange()->undo();
        w.form.repaint();
        state.ResumeTiming();
    }
}

// A clipboard text of 1, 5 or 10 MB at A's first cell: 930 cells land, the
// rest is counted. Time goes with the size; the heap keeps only what landed.
void BM_PasteLargeText(benchmark::State &state)
{
    BenchApplication();
    Window w("30");
    const QString text = LargeText(state.range(0) << 20);
    const std::size_t heapBefore = mallinfo2().uordblks;
    for (auto _ : state) {
        w.form.StringGrid1->setCurrentCell(1, 1);
        w.form.exchange()->paste(w.form.StringGrid1, text);
    }
    state.SetBytesProcessed(state.iterations() * (state.range(0) << 20));
    state.counters["heap_growth_bytes"] = double(mallinfo2().uordblks) - double(heapBefore);
    state.counters["texts_in_A"] = w.form.StringGrid1->storedTextCount();
}

} // namespace

BENCHMARK(BM_PasteSystem30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PasteSystem30SettingOrder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PasteLargeText)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);
