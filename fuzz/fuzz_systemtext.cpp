#include "SystemText.h"

#include <QByteArray>

#include <cstdlib>

// Any bytes, as a clipboard or a file may hold them (the first picks how
// cells are split): the reader either names a problem that fits the bytes,
// or gives n rows of n + 1 cells that read back the same once saved.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const CellSplit split = (data[0] & 1) ? CellSplit::Tabs : CellSplit::Auto;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const SystemTextResult result = ParseSystemText(bytes, split);

    if (const auto *problem = std::get_if<SystemTextProblem>(&result)) {
        const qsizetype lines = bytes.count('\n') + 1;
        switch (problem->kind) {
        case SystemTextProblem::NotUtf8:
            if (problem->line < 1 || problem->line > lines || bytes.isValidUtf8())
                std::abort();
            break;
        case SystemTextProblem::TooLarge:
            if (bytes.size() <= MaxSystemTextBytes)
                std::abort();
            break;
        case SystemTextProblem::NoRows:
            break;
        case SystemTextProblem::TooManyRows:
            if (problem->found <= MaxOrder)
                std::abort();
            break;
        case SystemTextProblem::WrongCellCount:
            if (problem->line < 1 || problem->line > problem->expected - 1 || problem->expected - 1 > MaxOrder
                || problem->found == problem->expected)
                std::abort();
            break;
        case SystemTextProblem::Unreadable: // only a file can be unreadable or not a regular file
        case SystemTextProblem::NotRegularFile:
            std::abort();
        }
        return 0;
    }

    const CellRows &rows = std::get<CellRows>(result);
    const qsizetype n = rows.size();
    if (n < 1 || n > MaxOrder)
        std::abort();
    for (const QStringList &row : rows)
        if (row.size() != n + 1)
            std::abort();
    // Saved as the window saves it, after a byte-order mark as an editor may
    // put there; so a first cell that begins with one keeps it.
    const QByteArray saved = "\xEF\xBB\xBF" + JoinCells(rows, true).toUtf8();
    const SystemTextResult again = ParseSystemText(saved, CellSplit::Tabs);
    const auto *reread = std::get_if<CellRows>(&again);
    if (!reread || *reread != rows)
        std::abort();
    return 0;
}
