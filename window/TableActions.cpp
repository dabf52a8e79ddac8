/*
 * Builds one set of four actions shared by the context menu and the tables' keys, and hands copy,
 * paste and clear to SystemExchange. However an action is triggered, target() picks the table: the
 * one whose menu is open, else the one with the focus, else none and nothing happens. Enabled and
 * visible states are narrowed to one table just while its menu is shown, then opened up again.
 */
#include "TableActions.h"

#include "ClipboardText.h"
#include "StringGrid.h"
#include "SystemExchange.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

TableActions::TableActions(QWidget &window, SystemExchange &exchange, std::initializer_list<TStringGrid *> tables)
    : QObject(&window), exchange_(exchange), tables_(tables), menu_(new QMenu(&window))
{
    copy_ = addAction(QStringLiteral("Копировать"), QKeySequence::keyBindings(QKeySequence::Copy),
                      [this](TStringGrid *table) { exchange_.copy(table); });
    paste_ = addAction(QStringLiteral("Вставить"), QKeySequence::keyBindings(QKeySequence::Paste),
                       [this](TStringGrid *table) { exchange_.pasteClipboard(table); });
    clear_ = addAction(QStringLiteral("Очистить"), {QKeySequence(Qt::Key_Delete)}, [this](TStringGrid *table) {
        // The key gets here for a read-only table too, since the action is left enabled between
        // menus.
        if (table->editingEnabled())
            exchange_.clear(table, table->selection());
    });
    menu_->addSeparator();
    selectAll_ = addAction(QStringLiteral("Выделить всё"), QKeySequence::keyBindings(QKeySequence::SelectAll),
                           [](TStringGrid *table) { table->selectAll(); });
    for (TStringGrid *table : tables_) {
        // Qt::WidgetShortcut fires just for a widget that holds the action, so without this the
        // keys would do nothing.
        table->addActions({copy_, paste_, clear_, selectAll_});
        connect(table, &TStringGrid::contextMenuRequested, this,
                [this, table](const QPoint &globalPos) { showMenu(table, globalPos); });
    }
}

// Keys of the table with the focus only: in an open cell editor, in the
// order box or on a button they stay theirs.
QAction *TableActions::addAction(const QString &text, const QList<QKeySequence> &keys,
                                 const std::function<void(TStringGrid *)> &run)
{
    auto *action = new QAction(text, this);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WidgetShortcut);
    action->setShortcutVisibleInContextMenu(false);
    connect(action, &QAction::triggered, this, [this, run] {
        if (TStringGrid *table = target())
            run(table);
    });
    menu_->addAction(action);
    return action;
}

TStringGrid *TableActions::target() const
{
    if (menuTable_)
        return menuTable_;
    QWidget *focus = QApplication::focusWidget();
    for (TStringGrid *table : tables_)
        if (table == focus)
            return table;
    return nullptr;
}

void TableActions::showMenu(TStringGrid *table, const QPoint &globalPos)
{
    // exec() blocks and the chosen action triggers before it returns, so target() must find this
    // table until then; left set afterwards, it would draw the other tables' keys to this one.
    menuTable_ = table;
    offerFor(table);
    menu_->exec(globalPos);
    menuTable_ = nullptr;
    // The keys report what they cannot do rather than do nothing, so they stay enabled.
    enableAll();
}

void TableActions::addTableAction(TStringGrid *table, QAction *action)
{
    // The separator is listed under the same table, so offerFor() hides it along with the action
    // elsewhere.
    tableActions_.append({table, menu_->addSeparator()});
    menu_->addAction(action);
    tableActions_.append({table, action});
}

void TableActions::offerFor(TStringGrid *table)
{
    for (const auto &[owner, action] : std::as_const(tableActions_))
        action->setVisible(owner == table);
    // The limit itself still passes: 2048 by 2048 cells is exactly 1 << 22, and one cell more
    // greys the action.
    copy_->setEnabled(table->selectedCellCount() <= SystemExchange::MaxCopiedCells);
    paste_->setEnabled(table->editingEnabled() && ClipboardMayHoldText());
    clear_->setEnabled(table->editingEnabled() && !table->filledCells(table->selection()).isEmpty());
    selectAll_->setEnabled(true);
}

void TableActions::enableAll()
{
    for (QAction *action : {copy_, paste_, clear_, selectAll_})
        action->setEnabled(true);
    // A hidden action takes no keys either: the window's own are shown again.
    for (const auto &entry : std::as_const(tableActions_))
        entry.second->setVisible(true);
}
