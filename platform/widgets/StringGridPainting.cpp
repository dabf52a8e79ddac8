#include "StringGrid.h"

#include <QFontInfo>
#include <QPaintEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

#include <algorithm>

// Drawing the cells on screen: headers raised, the selection highlighted,
// the current cell framed, texts too long for their cell drawn smaller or elided.

namespace {

// A number in exponent form: its sign and digits, then its exponent.
const QRegularExpression &NumberWithExponent()
{
    static const QRegularExpression number(QStringLiteral(R"(^([+-]?(?:\d+[.,]?\d*|[.,]\d+))([eE][+-]?\d+)$)"));
    return number;
}

// A number's exponent tells its size: the digits before it are cut instead,
// as long as one of them stays. Other texts lose their end.
QString Elided(const QString &text, const QFontMetrics &metrics, int room)
{
    if (const QRegularExpressionMatch number = NumberWithExponent().match(text); number.hasMatch()) {
        const QString exponent = number.captured(2);
        QString digits =
            metrics.elidedText(number.captured(1), Qt::ElideRight, room - metrics.horizontalAdvance(exponent));
        // What stays ends in a digit, not in the separator ("9,…" reads as nine).
        digits.chop(1);
        while (!digits.isEmpty() && !digits.back().isDigit())
            digits.chop(1);
        if (!digits.isEmpty())
            return digits + u'…' + exponent;
    }
    return metrics.elidedText(text, Qt::ElideRight, room);
}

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
    const qint64 right = view.cols.offset(cols.last()) + view.cols.sizeOf(cols.last()) + 1;
    const qint64 bottom = view.rows.offset(rows.last()) + rowHeight_ + 1;
    painter.fillRect(QRect(0, 0, int(std::min<qint64>(right, area.width())), int(std::min<qint64>(bottom, area.height()))),
                     palette().color(QPalette::Mid));
    for (int row : rows) {
        for (int col : cols) {
            const QRect rect(int(view.cols.offset(col)), int(view.rows.offset(row)), view.cols.sizeOf(col), rowHeight_);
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

    const ShownText shown = shownCell(col, row);
    if (!shown.text.isEmpty()) {
        painter.save();
        painter.setClipRect(rect);
        painter.setPen(pal.color(textRole));
        // A smaller text stands on the same baseline as its neighbours.
        const int baseline = rect.y() + TextMargin + painter.fontMetrics().ascent();
        painter.setFont(shown.font);
        painter.drawText(QPoint(rect.x() + TextMargin, baseline), shown.text);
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

const std::vector<TStringGrid::SmallerFont> &TStringGrid::smallerFonts() const
{
    if (smaller_.empty() || smallerOf_ != font()) {
        smallerOf_ = font();
        smaller_.clear();
        const int size = QFontInfo(smallerOf_).pixelSize();
        for (int px = size - 1; px >= (3 * size + 3) / 4 && px > 0; --px) {
            QFont smaller = smallerOf_;
            smaller.setPixelSize(px);
            smaller_.push_back({smaller, QFontMetrics(smaller)});
        }
    }
    return smaller_;
}

QString TStringGrid::drawnText(int col, int row) const
{
    const QString text = cell(col, row);
    const bool fixed = col < fixedCols_ || row < fixedRows_;
    if (text.isEmpty() && fixed && headerNumbers_ && (col >= fixedCols_ || row >= fixedRows_))
        return QString::number(col < fixedCols_ ? row : col);
    return text;
}

TStringGrid::ShownText TStringGrid::shownCell(int col, int row) const
{
    QString text = drawnText(col, row);
    if (text.isEmpty())
        return {text, font()};
    const int room = colWidth(col) - 2 * TextMargin;
    // A cell shows no more characters than it has pixels; the rest need not be measured.
    qsizetype most = std::max(room, 0) + 1;
    if (text.size() <= most) {
        const int width = fontMetrics().horizontalAdvance(text);
        if (width <= room)
            return {text, font()};
        // The largest smaller size it fits in: widths go nearly as the size,
        // so the search starts at the size that ratio gives.
        const std::vector<SmallerFont> &sizes = smallerFonts();
        const int full = QFontInfo(font()).pixelSize();
        const auto fits = [&](std::size_t i) { return sizes[i].metrics.horizontalAdvance(text) <= room; };
        if (!sizes.empty() && fits(sizes.size() - 1)) {
            const int guess = full - 1 - int(qint64(full) * room / std::max(width, 1));
            std::size_t i = std::size_t(std::clamp(guess, 0, int(sizes.size()) - 1));
            if (fits(i)) {
                while (i > 0 && fits(i - 1))
                    --i;
            } else {
                while (!fits(i))
                    ++i;
            }
            return {text, sizes[i].font};
        }
    } else {
        if (text.at(most - 1).isHighSurrogate())
            --most;
        text.truncate(most);
        text += u'…';
    }
    const std::vector<SmallerFont> &sizes = smallerFonts();
    if (sizes.empty())
        return {Elided(text, fontMetrics(), room), font()};
    return {Elided(text, sizes.back().metrics, room), sizes.back().font};
}
