#pragma once

#include "Files.h"
#include "SolveSystem.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <variant>

class QIODevice;

// Rows of cell texts: a system as it is pasted, opened and saved.
using CellRows = QList<QStringList>;

enum class CellSplit {
    Auto, // at tabs; when the text holds none, at ";"; when neither, at runs of blanks
    Tabs, // at tabs only
};

// Calls visit(row, column, cell) for every cell in reading order, both counted
// from 0, by the rules of SplitCells. The cells are views into text and
// nothing is kept, so memory does not grow with the text.
using CellVisitor = std::function<void(qsizetype row, qsizetype column, QStringView cell)>;
void VisitCells(QStringView text, CellSplit split, const CellVisitor &visit);

// The text without the empty lines at its end (lines with no character at
// all), final line break included.
QStringView WithoutTrailingEmptyLines(QStringView text);

// Splits a text into rows at "\r\n", "\n" or "\r" (a final line break adds no
// row) and each row into cells. Tab and ";" cells are kept verbatim; in the
// blank form a row's leading and trailing blanks separate nothing.
CellRows SplitCells(QStringView text, CellSplit split = CellSplit::Auto);

// Cells joined by tabs, rows by "\n"; finalBreak ends the last row too.
QString JoinCells(const CellRows &rows, bool finalBreak);

// The bytes of a system file: the tab form in UTF-8, final line break
// included. Readers drop one byte order mark at the start, so a first cell
// that starts with U+FEFF gets one of its own in front to keep its own.
QByteArray SystemFileBytes(const CellRows &rows);

// The cells as an HTML table, a row of the table for each row, in a UTF-8
// document of its own: the form spreadsheets copy beside their text, and read
// cell by cell without asking how to split it. Markup in a cell is text.
QString HtmlTable(const CellRows &rows);

// Why a text cannot be used as a system.
struct SystemTextProblem {
    enum Kind { Unreadable, NotUtf8, TooLarge, NoRows, TooManyRows, WrongCellCount, NotRegularFile };
    Kind kind;
    int line = 0;         // from 1: the first bad byte's line, or the line with the wrong count
    qint64 expected = 0;  // the cells a line needs, or the limit in rows or bytes
    qint64 found = 0;     // the cells, rows or bytes there are
    QString reason = {};  // the system's own words, for an unreadable file
    int error = 0;        // its errno, when the system gave one
    FileKind fileKind = FileKind::Regular; // what the path names instead of a regular file
};

inline constexpr qint64 MaxSystemTextBytes = 1 << 20;

using SystemTextResult = std::variant<CellRows, SystemTextProblem>;

// n rows of n + 1 cells each, 1 ≤ n ≤ MaxOrder, from at most
// MaxSystemTextBytes of UTF-8 (a leading byte-order mark is skipped, and so
// are empty lines at the end).
SystemTextResult ParseSystemText(const QByteArray &bytes, CellSplit split);

// The same from an open device, reading no more than one byte past the limit.
SystemTextResult ReadSystemText(QIODevice &device, CellSplit split);

// The same from a file, opened so that nothing waits: a path that names
// anything but a regular file is refused before a byte is read.
SystemTextResult ReadSystemFile(const QString &path, CellSplit split);

// The texts of a system of n rows of n + 1 cells each, row i of A and then
// b_i, as the solve reads them. They are read from rows, which must outlive
// the result.
SystemTexts TextsOfRows(const CellRows &rows);
