#include "StringGrid.h"

#include "CutMiddle.h"

#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

// What hovering over a cell shows.

namespace {

// Longer texts are shortened in their middle for a tooltip.
constexpr qsizetype ToolTipLength = 1000;

} // namespace

QString TStringGrid::cellToolTip(int col, int row) const
{
    QStringList lines;
    QString text = cell(col, row);
    if (!text.isEmpty() && shownText(col, row) != text) {
        if (text.size() > ToolTipLength)
            text = CutMiddle(text, ToolTipLength / 2, text.size() - (ToolTipLength - ToolTipLength / 2 - 1));
        lines << text;
    }
    if (toolTipProvider_)
        if (const QString more = toolTipProvider_(col, row); !more.isEmpty())
            lines << more;
    return lines.join(u'\n');
}

void TStringGrid::setToolTipProvider(std::function<QString(int col, int row)> provider)
{
    toolTipProvider_ = std::move(provider);
}

bool TStringGrid::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const GridGeometry view = cellGeometry();
    const GridCell pos = view.cellAt(help->pos());
    const QString tip = pos.isValid() ? cellToolTip(pos.col, pos.row) : QString();
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        // Shown as typed: markup in a cell is text.
        QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(tip, Qt::WhiteSpacePre), viewport(),
                           view.cellRect(pos.col, pos.row));
    }
    return true;
}
