/*
 * Moves whole systems and blocks of cells between the tables and the clipboard or files, with undo
 * for what it changes. Incoming text takes one path: wholeSystemOrder judges a pasted block, a
 * file's row count gives its order, land works out where each cell goes, and push turns that into
 * one command on the undo stack. Edits typed in a cell and order changes join the same stack after
 * the fact. The stack's clean mark, set after a successful open or save, decides whether closing
 * has to ask. Operations end an open cell editor before they read the tables.
 */
#include "SystemExchange.h"

#include "ClipboardText.h"
#include "Files.h"
#include "StandardDialogs.h"
#include "StatusLine.h"
#include "NumberText.h"
#include "StringGrid.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

// The shape of a block: its rows and, when every row has as many, their cells.
struct BlockShape {
    // Fed by add in reading order, row by row; width stays -1 until a first row has been closed by
    // endRow.
    qsizetype rows = 0;
    qsizetype width = -1;
    bool even = true;
    qsizetype current = 0;

    // A row's length is known only when the next one starts, so column 0 of a later row closes the
    // row before it. The closing comes before current is overwritten.
    void add(qsizetype row, qsizetype column)
    {
        if (column == 0 && row > 0)
            endRow();
        rows = row + 1;
        current = column + 1;
    }
    // The last row has no successor to close it, so the caller calls this once after the last
    // cell. Rows of 4, 3 and 4 cells set even to false at the second, and nothing sets it back.
    void endRow()
    {
        if (width >= 0 && width != current)
            even = false;
        width = current;
    }
};

// The file name alone, without its folders, keeps messages short.
QString Quoted(const QString &path)
{
    return u'«' + QFileInfo(path).fileName() + u'»';
}

// The user's sentence for a failed read. Which fields of the problem count depends on its kind:
// line, found and expected go only into the texts that name them.
QString ProblemText(const QString &path, const SystemTextProblem &p)
{
    const QString file = Quoted(path);
    switch (p.kind) {
    case SystemTextProblem::Unreadable:
        return QStringLiteral("Не удаётся прочитать файл %1: %2").arg(file, p.error ? FileErrorText(p.error) : QStringLiteral("ошибка чтения"));
    case SystemTextProblem::NotRegularFile:
        return QStringLiteral("Файл %1: это не обычный файл, а %2.").arg(file, FileKindText(p.fileKind));
    case SystemTextProblem::NotUtf8:
        return QStringLiteral("Файл %1 не в кодировке UTF-8: ошибка в строке %2.").arg(file).arg(p.line);
    case SystemTextProblem::TooLarge:
        return QStringLiteral("Файл %1 слишком велик: СЛАУ занимает не больше 1 МиБ.").arg(file);
    case SystemTextProblem::NoRows:
        return QStringLiteral("В файле %1 нет ни одной строки.").arg(file);
    case SystemTextProblem::TooManyRows:
        // The limit stands twice in the text, and a single arg call fills both places.
        return QStringLiteral("В файле %1 строк больше %2: СЛАУ может иметь порядок не больше %2.")
            .arg(file)
            .arg(p.expected);
    case SystemTextProblem::WrongCellCount:
        return QStringLiteral("Файл %1, строка %2: ячеек %3, а нужно %4.")
            .arg(file)
            .arg(p.line)
            .arg(p.found)
            .arg(p.expected);
    }
    return file;
}

// An order of 0 means that the paste left the order alone, and then it isn't mentioned. A system
// of order 3 pasted over another order reports 12 cells (3 rows of 4) and order 3.
QString PasteReport(qsizetype landed, qint64 leftOut, int order)
{
    QString text = QStringLiteral("Вставлено ячеек: %1").arg(landed);
    if (leftOut > 0)
        text += QStringLiteral(", не поместилось: %1").arg(leftOut);
    if (order > 0)
        text += QStringLiteral(", порядок %1").arg(order);
    return text;
}

} // namespace

// The form is the QObject parent and so deletes this object. The real dialogs are in place from
// the start; setDialogs can swap them.
SystemExchange::SystemExchange(QWidget &form, const Controls &controls, OrderOwner &order, StatusLine &status)
    : QObject(&form), form_(form), controls_(controls), order_(order), status_(status),
      dialogs_(std::make_unique<StandardDialogs>())
{
    for (TStringGrid *grid : {controls.a, controls.b, controls.x})
        bindGrid(grid);
    addShortcuts();
    form.setAcceptDrops(true);
    // The filter sees the form's close and drag events before the form itself does.
    form.installEventFilter(this);
    controls.orderBox->installEventFilter(this); // it takes dropped text, but a file is the window's
}

SystemExchange::~SystemExchange() = default;

// The dialogs given must not be null: problem, open, save and closeAllowed call them without a
// check.
void SystemExchange::setDialogs(std::unique_ptr<SystemDialogs> dialogs)
{
    dialogs_ = std::move(dialogs);
}

void SystemExchange::bindGrid(TStringGrid *grid)
{
    connect(grid, &TStringGrid::cellEdited, this,
            [this, grid](int col, int row, const QString &before, const QString &after) {
                recordEdit(grid, col, row, before, after);
            });
    // A table that can't be edited gets no paste handler, as it has no editor to paste into.
    if (grid->editingEnabled())
        grid->setEditorPasteHandler([this, grid] { pasteIntoEditor(grid); });
}

// Line edits keep their own Ctrl+Z and Ctrl+Y: they take these keys before shortcuts.
void SystemExchange::addShortcuts()
{
    // Each action belongs to the form, and is also added to it because a shortcut works only for
    // an action that some widget holds.
    const auto add = [this](const QList<QKeySequence> &keys, const std::function<void()> &run) {
        auto *action = new QAction(&form_);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, run);
        form_.addAction(action);
    };
    add({QKeySequence::Undo}, [this] { undo(); });
    add({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}, [this] { redo(); });
    add(QKeySequence::keyBindings(QKeySequence::Open), [this] { open(); });
    add(QKeySequence::keyBindings(QKeySequence::Save), [this] { save(); });
}

// Called before the tables or the undo stack are read, so that no operation starts with an editor
// of A or B still open.
void SystemExchange::finishEditing()
{
    for (TStringGrid *grid : {controls_.a, controls_.b})
        grid->finishEditing();
}

void SystemExchange::recordEdit(TStringGrid *grid, int col, int row, const QString &before, const QString &after)
{
    auto *command = new TextsCommand(order_, QStringLiteral("Правка ячейки"), {{grid, col, row, before, after}});
    // QUndoStack::push runs the command's redo at once, but this edit is already in the cell. The
    // command has to be told so before the push.
    command->markDone();
    undoStack_.push(command);
}

void SystemExchange::recordOrderChange(const OrderChange &change)
{
    // A step with no cell texts, only the order. As with a cell edit, the change has already
    // happened when it gets here.
    auto *command = new TextsCommand(order_, QStringLiteral("Изменение порядка"), {});
    command->setOrder(change);
    command->markDone();
    undoStack_.push(command);
}

// n rows of n + 1 cells pasted at A's first cell: a whole system of order n.
int SystemExchange::wholeSystemOrder(TStringGrid *target, const Cells &cells) const
{
    // Row 0 and column 0 of A hold no coefficients, so its first cell is (1, 1). A block put
    // anywhere else never changes the order.
    if (target != controls_.a || target->selection().topLeft() != QPoint(1, 1))
        return 0;
    BlockShape shape;
    // The first of two passes over the block: this one only measures it, and land visits the same
    // cells again. The visiting function must therefore be repeatable.
    cells([&shape](qsizetype row, qsizetype column, QStringView) { shape.add(row, column); });
    if (shape.rows == 0)
        return 0;
    shape.endRow();
    // Three rows of 4 cells give order 3. Three rows of 3 give 0, and the block is then pasted as
    // ordinary cells.
    if (!shape.even || shape.rows > MaxOrder || shape.width != shape.rows + 1)
        return 0;
    return int(shape.rows);
}

// Where each cell of the block lands, once the tables have the given order
// (0: as they are). A block in A wider than A's remaining columns goes on into B.
SystemExchange::Landing SystemExchange::land(TStringGrid *target, QPoint topLeft, int order, const Cells &cells) const
{
    TStringGrid *a = controls_.a;
    TStringGrid *b = controls_.b;
    // One more than the order, for the heading row or column at index 0. These are the sizes the
    // tables will have, since the order itself changes only when the command runs.
    const qint64 aCols = order > 0 ? order + 1 : a->colCount();
    const qint64 aRows = order > 0 ? order + 1 : a->rowCount();
    const qint64 bRows = order > 0 ? order + 1 : b->rowCount();
    const qint64 targetCols = target == a ? aCols : target->colCount();
    const qint64 targetRows = target == a ? aRows : bRows;

    Landing landing;
    // The reach of the cells landing in the target table only; those that go on into B don't widen
    // the selection.
    qint64 right = -1, bottom = -1;
    cells([&](qsizetype r, qsizetype c, QStringView text) {
        // Sums are made in 64 bits, so a very long block can't overflow before it is compared with
        // the table's size.
        const qint64 row = topLeft.y() + qint64(r);
        qint64 col = topLeft.x() + qint64(c);
        TStringGrid *grid = target;
        qint64 rows = targetRows;
        // With order 3, A has 4 columns. The fourth cell of a row pasted at column 1 gets column
        // 4, which becomes column 0 of B.
        if (col >= targetCols && target == a) {
            col -= aCols;
            grid = b;
            rows = bRows;
        }
        // Cells outside the tables are counted, not treated as an error, so the rest of the block
        // still lands.
        if (row >= rows || col >= (grid == target ? targetCols : grid->colCount())) {
            ++landing.leftOut;
            return;
        }
        if (grid == target) {
            right = std::max(right, col);
            bottom = std::max(bottom, row);
        }
        // Nothing is written yet: the text before and the text after are noted for the command.
        // The new text is copied because the view points into the caller's text, which the undo
        // stack outlives.
        landing.changes.append({grid, int(col), int(row), grid->cell(int(col), int(row)), text.toString()});
    });
    // Stays an invalid rectangle when no cell landed in the target, which push takes as nothing to
    // select.
    if (right >= 0)
        landing.area = QRect(topLeft, QPoint(int(right), int(bottom)));
    return landing;
}

// Applies a landing as a single undo step. An order of 0, or the one already set, leaves the order
// alone.
void SystemExchange::push(const QString &text, Landing landing, TStringGrid *target, int order)
{
    const bool setsOrder = order > 0 && order != order_.order();
    const bool changesText = std::any_of(landing.changes.cbegin(), landing.changes.cend(),
                                         [](const TextsCommand::Change &c) { return c.before != c.after; });
    // Pasting or opening what the tables already hold adds no step, so the undo history and the
    // clean mark stay as they were.
    if (!changesText && !setsOrder)
        return;
    auto *command = new TextsCommand(order_, text, std::move(landing.changes));
    // The old order is kept as text besides its number, so that undoing can put back what the
    // order box showed.
    if (setsOrder)
        command->setOrder({order_.order(), order_.orderText(), order, QString::fromStdU16String(IntegerText(order))});
    // The push carries out the command, so the tables have their new size before the selection is
    // set. The area may reach cells that didn't exist before.
    undoStack_.push(command);
    if (landing.area.isValid())
        target->setSelection(landing.area);
}

void SystemExchange::paste(TStringGrid *grid, const QString &text)
{
    if (!grid->editingEnabled()) {
        status_.showWarning(QStringLiteral("В таблицу X вставить нельзя: её заполняет решение"));
        return;
    }
    if (text.isEmpty()) {
        status_.showWarning(QStringLiteral("В буфере обмена нет текста"));
        return;
    }
    // Empty lines at the end, as some programs copy them, are no rows of the block.
    const QStringView block = WithoutTrailingEmptyLines(text);
    if (block.isEmpty()) {
        status_.showWarning(QStringLiteral("В буфере обмена только пустые строки"));
        return;
    }
    // Done only once there is something to paste, and before the selection and the old texts are
    // read.
    finishEditing();
    const Cells cells = [block](const CellVisitor &visit) { VisitCells(block, CellSplit::Auto, visit); };
    const int order = wholeSystemOrder(grid, cells);
    const bool setsOrder = order > 0 && order != order_.order();
    // The order is passed on only when it differs from the present one; 0 makes land use the
    // tables' own sizes.
    Landing landing = land(grid, grid->selection().topLeft(), setsOrder ? order : 0, cells);
    // Both counts are taken here because the landing is moved into push. Cells whose text stays
    // the same count as pasted too.
    const qsizetype landed = landing.changes.size();
    const qint64 leftOut = landing.leftOut;
    push(QStringLiteral("Вставка"), std::move(landing), grid, order);
    const QString report = PasteReport(landed, leftOut, setsOrder ? order : 0);
    if (leftOut > 0)
        status_.showWarning(report);
    else
        status_.showMessage(report);
}

void SystemExchange::pasteClipboard(TStringGrid *grid)
{
    if (!grid->editingEnabled()) {
        paste(grid, QString()); // says why, without asking the clipboard
        return;
    }
    // When there is no text to be had, clipboardText has already told why. An empty text does
    // reach paste, which has its own warning for it.
    if (const std::optional<QString> text = clipboardText())
        paste(grid, *text);
}

// A cell holds one number: a block of cells (a tab or a line break in the
// text) goes into the tables at the editor's cell as if no editor were open,
// the editor closed on the text its cell had before. Anything else is the
// editor's own to paste.
void SystemExchange::pasteIntoEditor(TStringGrid *grid)
{
    const std::optional<QString> text = clipboardText();
    if (!text)
        return;
    if (text->contains(u'\t') || text->contains(u'\n') || text->contains(u'\r')) {
        // The editor is cancelled first, since paste would otherwise finish it and its half-typed
        // text would become an edit.
        grid->cancelEditing();
        // Paste starts at the top left of the selection, so the editor's cell is made the current
        // one.
        grid->setCurrentCell(grid->col(), grid->row());
        paste(grid, *text);
        return;
    }
    // QLineEdit::insert replaces the selected text, so an empty clipboard text still deletes a
    // selection. With neither text nor selection there is nothing to do.
    if (QLineEdit *editor = grid->editor(); !text->isEmpty() || editor->hasSelectedText())
        editor->insert(*text);
}

// The clipboard's text, or none when it cannot be had; the reason is shown then.
std::optional<QString> SystemExchange::clipboardText()
{
    ClipboardText clipboard = ReadClipboardText();
    switch (clipboard.outcome) {
    case ClipboardText::NoAnswer:
        problem(QStringLiteral("Программа, владеющая буфером обмена, не ответила; ничего не вставлено."));
        return std::nullopt;
    case ClipboardText::TooLarge:
        problem(QStringLiteral("Текст в буфере обмена слишком велик: СЛАУ занимает не больше 1 МиБ; ничего не "
                               "вставлено."));
        return std::nullopt;
    // Having no text is no failure here; the callers decide what an empty text means.
    case ClipboardText::Text:
    case ClipboardText::NoText:
        break;
    }
    return std::move(clipboard.text);
}

bool SystemExchange::copy(TStringGrid *grid, Digits digits)
{
    // Checked before any text is collected, so a huge selection costs nothing. The false returned
    // also keeps cut from emptying cells that were not copied.
    if (const qint64 cells = grid->selectedCellCount(); cells > MaxCopiedCells) {
        status_.showWarning(QStringLiteral("Выделено слишком много ячеек для копирования: %1").arg(cells));
        return false;
    }
    const QRect area = grid->selection();
    CellRows rows = grid->cellTexts(area);
    // For X the full digits replace the texts shown, when a source for them is set. Table rows are
    // counted from the top of the selection to index the copied rows.
    if (digits == Digits::Full && grid == controls_.x && fullSolution_) // X has one column
        for (int row = area.top(); row <= area.bottom(); ++row)
            rows[row - area.top()].first() = fullSolution_(row);
    // The same cells go out as plain text and as an HTML table, and the receiving program picks
    // one. The clipboard takes ownership of the data.
    auto *data = new QMimeData;
    data->setText(JoinCells(rows, false));
    data->setHtml(HtmlTable(rows));
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

void SystemExchange::cut(TStringGrid *grid)
{
    if (!grid->editingEnabled()) {
        status_.showWarning(QStringLiteral("Из таблицы X вырезать нельзя: её заполняет решение"));
        return;
    }
    finishEditing();
    // Copying comes first: if it is refused, the cells keep their texts.
    if (!copy(grid))
        return;
    clearCells(grid, grid->selection(), QStringLiteral("Вырезание"));
    status_.showMessage(QStringLiteral("Вырезано ячеек: %1").arg(grid->selectedCellCount()));
}

void SystemExchange::clear(TStringGrid *grid, const QRect &cells)
{
    finishEditing();
    // With no filled cell in the area there is neither an undo step nor a message.
    if (const qsizetype cleared = clearCells(grid, cells, QStringLiteral("Очистка")))
        status_.showMessage(QStringLiteral("Очищено ячеек: %1").arg(cleared));
}

// The texts in the cells emptied, as one step to undo; how many there were.
qsizetype SystemExchange::clearCells(TStringGrid *grid, const QRect &cells, const QString &step)
{
    QList<TextsCommand::Change> changes;
    for (const QPoint &cell : grid->filledCells(cells))
        changes.append({grid, cell.x(), cell.y(), grid->cell(cell.x(), cell.y()), QString()});
    // Counted before the list is moved into the command. Cells already empty are not in it, so
    // undo restores just the texts removed.
    const qsizetype cleared = changes.size();
    if (cleared > 0)
        undoStack_.push(new TextsCommand(order_, step, std::move(changes)));
    return cleared;
}

bool SystemExchange::openFile(const QString &path)
{
    finishEditing();
    const SystemTextResult result = ReadSystemFile(path, CellSplit::Auto);
    // A file that can't be read leaves the tables, the clean mark and the remembered name as they
    // were.
    if (const auto *p = std::get_if<SystemTextProblem>(&result)) {
        problem(ProblemText(path, *p));
        return false;
    }
    const CellRows &rows = std::get<CellRows>(result);
    // Visits the cells in the same row-by-row form as a pasted block, so land serves both.
    const Cells cells = [&rows](const CellVisitor &visit) {
        for (qsizetype r = 0; r < rows.size(); ++r)
            for (qsizetype c = 0; c < rows[r].size(); ++c)
                visit(r, c, rows[r][c]);
    };
    // One row is one equation, so the number of rows is the order.
    const int order = int(rows.size());
    Landing landing = land(controls_.a, QPoint(1, 1), order == order_.order() ? 0 : order, cells);
    push(QStringLiteral("Открытие файла"), std::move(landing), controls_.a, order);
    // Marked after the push, so the state just opened is the clean one. Undoing the opening then
    // counts as a change to save.
    undoStack_.setClean();
    fileName_ = path;
    status_.showMessage(QStringLiteral("Открыт файл %1, порядок %2").arg(Quoted(path)).arg(order));
    return true;
}

bool SystemExchange::saveFile(const QString &path)
{
    finishEditing();
    const int order = order_.order();
    // The order is checked first because the loops below use it to index the tables.
    if (order < 1 || order > MaxOrder) {
        problem(QStringLiteral("Файл %1 не сохранён: порядок СЛАУ должен быть от 1 до %2.")
                    .arg(Quoted(path))
                    .arg(MaxOrder));
        return false;
    }
    CellRows rows;
    for (int i = 1; i <= order; ++i) {
        // A row of the file is a row of A followed by its value from B: for order 3, columns 1 to
        // 3 of A, then column 0 of B. Opening lands the cells in the same places.
        QStringList row;
        for (int j = 1; j <= order; ++j)
            row << controls_.a->cell(j, i);
        row << controls_.b->cell(0, i);
        // Tabs and line breaks divide cells and rows, so a cell containing one would read back as
        // several. Nothing is written until every row has passed.
        for (const QString &cell : std::as_const(row)) {
            if (cell.contains(u'\t') || cell.contains(u'\n') || cell.contains(u'\r')) {
                problem(QStringLiteral("Файл %1 не сохранён: в строке %2 есть ячейка с табуляцией или переводом строки.")
                            .arg(Quoted(path))
                            .arg(i));
                return false;
            }
        }
        rows << row;
    }
    // An empty text means success; otherwise it holds the reason.
    if (const QString why = WriteFileAtomically(path, SystemFileBytes(rows)); !why.isEmpty()) {
        problem(QStringLiteral("Не удаётся сохранить файл %1: %2").arg(Quoted(path), why));
        return false;
    }
    // Only a finished write makes the state clean, so after a failed one closing still asks.
    undoStack_.setClean();
    fileName_ = path;
    status_.showMessage(QStringLiteral("Сохранён файл %1, порядок %2").arg(Quoted(path)).arg(order));
    return true;
}

void SystemExchange::open()
{
    finishEditing();
    // Starts in the folder of the file last opened or saved, or in the home folder before there
    // was one.
    const QString directory = fileName_.isEmpty() ? QDir::homePath() : QFileInfo(fileName_).absolutePath();
    const QString path = dialogs_->openFileName(&form_, directory);
    if (!path.isEmpty())
        openFile(path);
}

// Asks for a name each time, offering the last one. False covers both a cancelled dialog and a
// failed write, and closeAllowed then keeps the form open.
bool SystemExchange::save()
{
    finishEditing();
    const QString suggested = fileName_.isEmpty() ? QDir::home().filePath(QStringLiteral("system.tsv")) : fileName_;
    const QString path = dialogs_->saveFileName(&form_, suggested);
    return !path.isEmpty() && saveFile(path);
}

void SystemExchange::undo()
{
    finishEditing();
    if (!undoStack_.canUndo())
        return;
    // Read before undoing, since afterwards undoText names the step before this one.
    const QString text = undoStack_.undoText();
    undoStack_.undo();
    status_.showMessage(QStringLiteral("Отменено: %1").arg(text));
}

void SystemExchange::redo()
{
    // Comes before canRedo: an edit recorded now would drop the undone steps from the stack.
    finishEditing();
    if (!undoStack_.canRedo())
        return;
    const QString text = undoStack_.redoText();
    undoStack_.redo();
    status_.showMessage(QStringLiteral("Повторено: %1").arg(text));
}

// For failures that stop a whole operation: the dialog makes sure they are seen, and the status
// line keeps the text once it is closed. Lesser refusals use the status line alone.
void SystemExchange::problem(const QString &text)
{
    status_.showWarning(text);
    dialogs_->showProblem(&form_, text);
}

// Asks only when the stack is away from its clean mark. Undoing back to the saved state therefore
// lets the form close without a question.
bool SystemExchange::closeAllowed()
{
    finishEditing();
    if (undoStack_.isClean())
        return true;
    switch (dialogs_->askSaveBeforeClose(&form_)) {
    case SystemDialogs::CloseAnswer::Save:
        // Closing goes on only if the file was really written.
        return save();
    case SystemDialogs::CloseAnswer::Discard:
        return true;
    case SystemDialogs::CloseAnswer::Cancel:
        break;
    }
    return false;
}

namespace {

// The first local file among the dropped links; others are passed over. Empty when there is none,
// as for dragged text.
QString DroppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

} // namespace

// False leaves the event to the widget under the pointer, so the order box still takes dropped
// text.
bool SystemExchange::openDropped(QEvent *event)
{
    // The cast holds for all three drag events, as Qt's enter and move events derive from
    // QDropEvent.
    auto *drop = static_cast<QDropEvent *>(event);
    const QString path = DroppedFile(drop->mimeData());
    if (path.isEmpty())
        return false;
    drop->acceptProposedAction();
    // Entering and moving only accept the drag; the file is read once, on the drop itself.
    if (event->type() == QEvent::Drop)
        openFile(path);
    return true;
}

bool SystemExchange::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Close:
        // The filter also watches the order box, so the form is checked for.
        if (watched == &form_ && !closeAllowed()) {
            // A close event starts out accepted, so stopping it here isn't enough: it must be
            // ignored for the window to stay open.
            event->ignore();
            return true;
        }
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return openDropped(event);
    default:
        return false;
    }
}
