#include "StringGrid.h"

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

// Scrolling by whole cells: the scroll bars' values are the scrolled cells,
// and everything else about the view is worked out from them.

namespace {

// The room a scroll bar takes from the viewport, as QAbstractScrollArea lays it out.
int scrollBarRoom(const QAbstractScrollArea *area, QScrollBar *bar, Qt::Orientation orientation)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    const int overlap = bar->style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarOverlap, &option, bar);
    const QSize hint = bar->sizeHint();
    int room = overlap ? 0 : (orientation == Qt::Vertical ? hint.width() : hint.height());
    if (area->frameStyle() != QFrame::NoFrame
        && area->style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, area))
        room += area->style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, nullptr, area) + overlap;
    return room;
}

GridAxis axisOf(int count, int fixed, int size, const QScrollBar *bar, int extent, const QMap<int, int> &sizes = {})
{
    return {count, fixed, size, bar->value(), bar->pageStep(), bar->maximum(), extent, sizes};
}

void scrollToShow(QScrollBar *bar, const GridAxis &axis, int index)
{
    if (const int scroll = axis.scrollShowing(index); scroll != axis.scrolled)
        bar->setValue(scroll);
}

} // namespace

GridAxis TStringGrid::colAxis() const
{
    return axisOf(colCount_, fixedCols_, colWidth_, horizontalScrollBar(), viewport()->width(), colWidths_);
}

GridAxis TStringGrid::rowAxis() const
{
    return axisOf(rowCount_, fixedRows_, rowHeight_, verticalScrollBar(), viewport()->height());
}

GridGeometry TStringGrid::cellGeometry() const
{
    return {colAxis(), rowAxis()};
}

int TStringGrid::leftCol() const
{
    return colAxis().first();
}

int TStringGrid::topRow() const
{
    return rowAxis().first();
}

void TStringGrid::setTopRow(int row)
{
    verticalScrollBar()->setValue(int(std::clamp<qint64>(qint64(row) - fixedRows_, 0, verticalScrollBar()->maximum())));
}

// After a change of the counts, the cell size or the view: the bars, the
// current cell in view, and the editor over it.
void TStringGrid::settle()
{
    updateScrollBars();
    scrollToCurrent();
    placeEditor();
}

void TStringGrid::updateScrollBars()
{
    if (updatingScrollBars_)
        return;
    updatingScrollBars_ = true;
    const GridAxis cols = colAxis();
    const GridAxis rows = rowAxis();
    const QSize room = maximumViewportSize();
    const int vRoom = scrollBarRoom(this, verticalScrollBar(), Qt::Vertical);
    const int hRoom = scrollBarRoom(this, horizontalScrollBar(), Qt::Horizontal);
    // Each bar narrows the other axis, so settle both together.
    int width = room.width();
    int height = room.height();
    for (int pass = 0; pass < 2; ++pass) {
        width = room.width() - (rows.scrollRange(height) ? vRoom : 0);
        height = room.height() - (cols.scrollRange(width) ? hRoom : 0);
    }
    const auto setBar = [](QScrollBar *bar, const GridAxis &axis, int extent) {
        bar->setRange(0, axis.scrollRange(extent));
        bar->setPageStep(std::max(axis.fitting(extent), 1));
        bar->setSingleStep(1);
    };
    setBar(horizontalScrollBar(), cols, width);
    setBar(verticalScrollBar(), rows, height);
    updatingScrollBars_ = false;
}

void TStringGrid::scrollToCurrent()
{
    scrollToShow(horizontalScrollBar(), colAxis(), col_);
    scrollToShow(verticalScrollBar(), rowAxis(), row_);
}

void TStringGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    settle();
}

void TStringGrid::scrollContentsBy(int dx, int dy)
{
    // Columns of their own widths turn a page of another length.
    if (dx && !colWidths_.isEmpty())
        horizontalScrollBar()->setPageStep(std::max(colAxis().fitting(viewport()->width()), 1));
    placeEditor();
    viewport()->update();
    if (dy)
        emit topRowChanged(topRow());
}
