#include "StringGrid.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

#include <algorithm>

// Drawing the cells on screen: headers raised, the selection highlighted,
// the current cell framed, texts too long for their cell elided.

namespace {

// Between a cell's edges and its text.
constexpr int TextMargin = 2;

} // namespace

void TStringGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.setFont(font());
    const QRect area = viewport()->rect();
    painter.fillRect(event->rect(), palette().color(QPalette::Base));

    const GridGeometry view = cellGeometry();
    const QList<int> cols = view.cols.visible();
    const QList<int> rows = view.rows.visible();
    if (cols.isEmpty() || rows.isEmpty())
        return;

    // The grid lines are what the cells leave uncovered.
    const qint64 right = view.cols.offset(cols.last()) + colWidth_ + 1;
    const qint64 bottom = view.rows.offset(rows.last()) + rowHeight_ + 1;
    painter.fillRect(QRect(0, 0, int(std::min<qint64>(right, area.width())), int(std::min<qint64>(bottom, area.height()))),
                     palette().color(QPalette::Mid));
    for (int row : rows) {
        for (int col : cols) {
            const QRect rect(int(view.cols.offset(col)), int(view.rows.offset(row)), colWidth_, rowHeight_);
            if (rect.intersects(event->rect()))
                paintCell(painter, col, row, rect);
        }
    }
}

void TStringGrid::paintCell(QPainter &painter, int col, int row, const QRect &rect)
{
    const QPalette &pal = palette();
    const bool fixed = col < fixedCols_ || row < fixedRows_;
    const bool current = col == col_ && row == row_;
    QPalette::ColorRole textRole = QPalette::Text;
    if (fixed) {
        painter.fillRect(rect, pal.color(QPalette::Button));
        qDrawShadePanel(&painter, rect, pal, false, 1);
        textRole = QPalette::WindowText;
    } else if (isSelected(col, row) && !(current && hasGridFocus())) {
        painter.fillRect(rect, pal.color(QPalette::Highlight));
        textRole = QPalette::HighlightedText;
    } else {
        painter.fillRect(rect, pal.color(QPalette::Base));
    }

    const QString text = shownText(col, row);
    if (!text.isEmpty()) {
        painter.save();
        painter.setClipRect(rect);
        painter.setPen(pal.color(textRole));
        painter.drawText(QPoint(rect.x() + TextMargin, rect.y() + TextMargin + painter.fontMetrics().ascent()), text);
        painter.restore();
    }

    if (current && !fixed && hasGridFocus() && !editor_.isOpen()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // Some styles draw the rectangle only after keyboard moves; a grid always shows it.
        option.state |= QStyle::State_KeyboardFocusChange;
        option.rect = rect;
        option.backgroundColor = pal.color(QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

bool TStringGrid::hasGridFocus() const
{
    return hasFocus() || editor_.hasFocus();
}

void TStringGrid::updateCell(int col, int row)
{
    const QRect rect = cellGeometry().cellRect(col, row);
    if (!rect.isNull())
        viewport()->update(rect.adjusted(-1, -1, 1, 1));
}

void TStringGrid::setHeaderNumbers(bool on)
{
    headerNumbers_ = on;
    viewport()->update();
}

QString TStringGrid::drawnText(int col, int row) const
{
    const QString text = cell(col, row);
    const bool fixed = col < fixedCols_ || row < fixedRows_;
    if (text.isEmpty() && fixed && headerNumbers_ && (col >= fixedCols_ || row >= fixedRows_))
        return QString::number(col < fixedCols_ ? row : col);
    return text;
}

QString TStringGrid::shownText(int col, int row) const
{
    QString text = drawnText(col, row);
    const int room = colWidth_ - 2 * TextMargin;
    // A cell shows no more characters than it has pixels; the rest need not be measured.
    qsizetype most = std::max(room, 0) + 1;
    if (text.size() > most) {
        if (text.at(most - 1).isHighSurrogate())
            --most;
        text.truncate(most);
        text += u'…';
    }
    return QFontMetrics(font()).elidedText(text, Qt::ElideRight, room);
}
