#include "StringGrid.h"

#include "CutMiddle.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>

// What hovering over a cell shows.

namespace {

// Longer texts are shortened in their middle for a tooltip.
constexpr qsizetype ToolTipLength = 1000;

// Each line of text broken into lines no wider than width in font: at blanks
// where there are some, anywhere in a run of digits too long for one line.
QString WrapToWidth(const QString &text, const QFont &font, int width)
{
    QStringList wrapped;
    for (const QString &line : text.split(u'\n')) {
        QTextLayout layout(line, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine part = layout.createLine(); part.isValid(); part = layout.createLine()) {
            part.setLineWidth(width);
            wrapped << line.mid(part.textStart(), part.textLength());
        }
        layout.endLayout();
        if (line.isEmpty())
            wrapped << QString();
    }
    return wrapped.join(u'\n');
}

QString Shortened(const QString &text)
{
    if (text.size() <= ToolTipLength)
        return text;
    return CutMiddle(text, ToolTipLength / 2, text.size() - (ToolTipLength - ToolTipLength / 2 - 1));
}

} // namespace

QString TStringGrid::cellToolTip(int col, int row) const
{
    QStringList lines;
    const QString text = cell(col, row);
    if (!text.isEmpty() && shownText(col, row) != text)
        lines << Shortened(text);
    // Each line of the provider's text is shortened as the cell's is: an exact
    // fraction may run to many thousands of digits.
    if (toolTipProvider_)
        if (const QString more = toolTipProvider_(col, row); !more.isEmpty())
            for (const QString &line : more.split(u'\n'))
                lines << Shortened(line);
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
        // Shown as typed (markup in a cell is text), in lines that fit the
        // screen beside the tooltip's frame and margins.
        const QScreen *screen = QGuiApplication::screenAt(help->globalPos());
        const int room = (screen ? screen : viewport()->screen())->availableGeometry().width()
                         - 4 * (style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth) + 1);
        QToolTip::showText(help->globalPos(),
                           Qt::convertFromPlainText(WrapToWidth(tip, QToolTip::font(), room), Qt::WhiteSpacePre),
                           viewport(), view.cellRect(pos.col, pos.row));
    }
    return true;
}
