#include "BenchApplication.h"
#include "StringGrid.h"

#include <QApplication>
#include <QFont>
#include <benchmark/benchmark.h>

#include <climits>

namespace {

// The largest order the window takes, and back, as the user types it.
void BM_GridResizeHuge(benchmark::State &state)
{
    BenchApplication();
    TStringGrid grid;
    QFont font("DejaVu Sans");
    font.setBold(true);
    font.setPixelSize(24);
    grid.setFont(font);
    grid.setDefaultRowHeight(33);
    grid.resize(441, 337);
    grid.setColCount(31);
    grid.setRowCount(31);
    for (int col = 0; col < 31; ++col)
        for (int row = 0; row < 31; ++row)
            grid.setCell(col, row, QString::number(col * 31 + row - 480.5));
    grid.show();
    QApplication::processEvents();

    for (auto _ : state) {
        grid.setColCount(INT_MAX);
        grid.setRowCount(INT_MAX);
        grid.viewport()->repaint();
        grid.setColCount(31);
        grid.setRowCount(31);
        grid.viewport()->repaint();
    }
}
BENCHMARK(BM_GridResizeHuge)->Unit(benchmark::kMillisecond);

} // namespace
