#include "BenchApplication.h"
#include "StringGrid.h"

#include <QApplication>
#include <QFont>
#include <benchmark/benchmark.h>

#include <climits>

namespace {

// The matrix at order 30 in the window's font and size.
void ShapeAsMatrix(TStringGrid &grid)
{
    QFont font("DejaVu Sans");
    font.setBold(true);
    font.setPixelSize(24);
    grid.setFont(font);
    grid.setDefaultRowHeight(33);
    grid.resize(441, 337);
    grid.setColCount(31);
    grid.setRowCount(31);
}

// The largest order the window takes, and back, as the user types it.
void BM_GridResizeHuge(benchmark::State &state)
{
    BenchApplication();
    TStringGrid grid;
    ShapeAsMatrix(grid);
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

// One repaint of the matrix at order 30 as the window shows it, its cells
// holding texts that fit (argument 0) or results too long for the column
// (argument 1), which are drawn smaller or cut short.
void BM_GridPaint(benchmark::State &state)
{
    BenchApplication();
    TStringGrid grid;
    ShapeAsMatrix(grid);
    const bool long_ = state.range(0) != 0;
    for (int col = 1; col < 31; ++col)
        for (int row = 1; row < 31; ++row)
            grid.setCell(col, row, long_ ? QString::number(-1.0e17 * (col * 31 + row), 'g', 6).toUpper()
                                         : QString::number(col * 31 + row - 480));
    grid.show();
    QApplication::processEvents();

    for (auto _ : state)
        grid.viewport()->repaint();
}
BENCHMARK(BM_GridPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
