/*
 * Converts between system files or pasted text and rows of cells. Reading narrows step by step:
 * ReadSystemFile gets a descriptor, ReadSystemText collects a bounded number of bytes, and
 * ParseSystemText checks them and splits them through SplitCells. VisitCells holds the splitting
 * rules and hands out views, which SplitCells copies into strings. In the other direction rows
 * become tab-separated text, UTF-8 bytes or an HTML table, and TextsOfRows lets the solve read
 * them counting from 1.
 */
#include "SystemText.h"

#include "biblio.h"

#include <QByteArrayView>
#include <QFile>

#include <unistd.h>

#include <cstring>

namespace {

// The line, from 1, of the first byte that is not well-formed UTF-8, or 0.
// No sequence holds a line feed, so each line can be judged on its own.
int FirstLineNotUtf8(const QByteArray &bytes)
{
    int line = 1;
    for (qsizetype start = 0; start <= bytes.size(); ++line) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        if (!QByteArrayView(bytes).sliced(start, end - start).isValidUtf8())
            return line;
        start = end + 1;
    }
    return 0;
}

// The cells of one line in the blank form; a line of blanks is one empty cell.
void VisitBlankCells(QStringView line, qsizetype row, const CellVisitor &visit)
{
    qsizetype column = 0;
    qsizetype i = 0;
    while (i < line.size()) {
        if (line[i] == u' ') {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < line.size() && line[i] != u' ')
            ++i;
        visit(row, column++, line.sliced(start, i - start));
    }
    // A row without cells would go unseen by SplitCells, which starts a row at column 0, and later
    // row numbers would shift.
    if (column == 0)
        visit(row, 0, QStringView());
}

void VisitSeparatedCells(QStringView line, qsizetype row, QChar separator, const CellVisitor &visit)
{
    qsizetype column = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == separator) {
            visit(row, column++, line.sliced(start, i - start));
            start = i + 1;
        }
    }
    // The rest after the last separator is a cell even when empty, so k separators give k + 1
    // cells: "1;;2;" yields "1", "", "2" and "".
    visit(row, column, line.sliced(start));
}

} // namespace

void VisitCells(QStringView text, CellSplit split, const CellVisitor &visit)
{
    // The form is chosen once for the whole text, not line by line. One tab anywhere makes every
    // ";" and blank part of a cell. With CellSplit::Tabs the form stays Tab even when the text
    // holds no tab.
    enum { Tab, Semicolon, Blank } form = Tab;
    if (split == CellSplit::Auto && !text.contains(u'\t'))
        form = text.contains(u';') ? Semicolon : Blank;

    const auto visitLine = [&](QStringView line, qsizetype row) {
        if (form == Blank)
            VisitBlankCells(line, row, visit);
        else
            VisitSeparatedCells(line, row, form == Tab ? u'\t' : u';', visit);
    };
    qsizetype row = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n' && text[i] != u'\r')
            continue;
        visitLine(text.sliced(start, i - start), row++);
        // Skipping the line feed of a "\r\n" pair keeps it from ending a second, empty row.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Text left without a final break is the last row. After a final break start equals the size,
    // so no row is added, and an empty text makes no visit at all.
    if (start < text.size())
        visitLine(text.sliced(start), row);
}

QStringView WithoutTrailingEmptyLines(QStringView text)
{
    // Only break characters are removed, so a last line of blanks or tabs stays and counts as a
    // row.
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == u'\n' || text[end - 1] == u'\r'))
        --end;
    return text.first(end);
}

CellRows SplitCells(QStringView text, CellSplit split)
{
    CellRows rows;
    VisitCells(text, split, [&rows](qsizetype, qsizetype column, QStringView cell) {
        // Relies on VisitCells giving each row's cells in order from column 0; rows.back() would
        // otherwise have no row to refer to.
        if (column == 0)
            rows.emplace_back();
        rows.back() << cell.toString();
    });
    return rows;
}

QString JoinCells(const CellRows &rows, bool finalBreak)
{
    QString text;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0)
            text += u'\n';
        text += rows[i].join(u'\t');
    }
    if (finalBreak && !rows.isEmpty())
        text += u'\n';
    return text;
}

QString HtmlTable(const CellRows &rows)
{
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><table>\n");
    for (const QStringList &row : rows) {
        html += QStringLiteral("<tr>");
        for (const QString &cell : row)
            html += QStringLiteral("<td>") + cell.toHtmlEscaped() + QStringLiteral("</td>");
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table></body></html>\n");
    return html;
}

QByteArray SystemFileBytes(const CellRows &rows)
{
    const QString text = JoinCells(rows, true);
    QByteArray bytes = text.startsWith(QChar(0xFEFF)) ? QByteArrayLiteral("\xEF\xBB\xBF") : QByteArray();
    return bytes + text.toUtf8();
}

SystemTextResult ParseSystemText(const QByteArray &bytes, CellSplit split)
{
    if (bytes.size() > MaxSystemTextBytes)
        return SystemTextProblem{SystemTextProblem::TooLarge, 0, MaxSystemTextBytes, bytes.size()};
    // Checked on the raw bytes, because decoding would silently turn malformed sequences into
    // replacement characters.
    if (const int line = FirstLineNotUtf8(bytes); line > 0)
        return SystemTextProblem{SystemTextProblem::NotUtf8, line};
    // The decoder drops one byte order mark at the start, and only one: a
    // first cell's own U+FEFF after it stays.
    const QString text = QString::fromUtf8(bytes);

    const CellRows rows = SplitCells(WithoutTrailingEmptyLines(text), split);
    if (rows.isEmpty())
        return SystemTextProblem{SystemTextProblem::NoRows};
    if (rows.size() > MaxOrder)
        return SystemTextProblem{SystemTextProblem::TooManyRows, 0, MaxOrder, rows.size()};
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The number of rows sets the order n, and each row must hold n coefficients and the
        // right-hand side: 3 rows need 4 cells each. Empty lines in the middle are rows of one
        // cell, so i + 1 is still the line in the text.
        if (rows[i].size() != rows.size() + 1)
            return SystemTextProblem{SystemTextProblem::WrongCellCount, int(i + 1), rows.size() + 1, rows[i].size()};
    }
    return rows;
}

SystemTextResult ReadSystemText(QIODevice &device, CellSplit split)
{
    // One byte past the limit is enough to know the text is too large.
    QByteArray bytes(MaxSystemTextBytes + 1, Qt::Uninitialized);
    // A read may return less than asked, so it is repeated until the buffer is full or nothing
    // more comes. A full buffer is one byte over the limit, and ParseSystemText then reports
    // TooLarge with that count, not the file's real size.
    qint64 total = 0;
    while (total < bytes.size()) {
        const qint64 got = device.read(bytes.data() + total, bytes.size() - total);
        if (got < 0)
            return SystemTextProblem{SystemTextProblem::Unreadable, 0, 0, 0, device.errorString()};
        if (got == 0)
            break;
        total += got;
    }
    bytes.truncate(total);
    return ParseSystemText(bytes, split);
}

SystemTextResult ReadSystemFile(const QString &path, CellSplit split)
{
    const OpenedFile opened = OpenRegularFile(path);
    // Both kinds of failure leave fd at -1, so the errno is tested first; kind tells something
    // only when error is 0.
    if (opened.error != 0)
        return SystemTextProblem{SystemTextProblem::Unreadable, 0, 0, 0,
                                 QString::fromLocal8Bit(std::strerror(opened.error)), opened.error};
    if (opened.fd < 0)
        return SystemTextProblem{SystemTextProblem::NotRegularFile, 0, 0, 0, {}, 0, opened.kind};
    QFile file;
    // Once opened, the QFile owns the descriptor and closes it on leaving. If open fails it has
    // not taken it over, so it is closed by hand.
    if (!file.open(opened.fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
        ::close(opened.fd);
        return SystemTextProblem{SystemTextProblem::Unreadable, 0, 0, 0, file.errorString()};
    }
    return ReadSystemText(file, split);
}

SystemTexts TextsOfRows(const CellRows &rows)
{
    const int n = int(rows.size());
    // For n = 2, a(1, 2) reads rows[0][1] and b(1) reads rows[0][2]. Nothing here checks the
    // indices or the row lengths, so rows must already have the n by n + 1 shape that
    // ParseSystemText ensures.
    return {n, [&rows](int i, int j) { return rows[i - 1][j - 1].toStdU16String(); },
            [&rows, n](int i) { return rows[i - 1][n].toStdU16String(); }};
}
