#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPoint>

#include <functional>
#include <initializer_list>
#include <utility>

class QAction;
class QMenu;
class QWidget;
class SystemExchange;
class TStringGrid;

// Copy, Paste, Clear and Select all for the window's tables: one action each,
// answering its keys while a table has the focus (inside an open cell editor
// the keys are the editor's own), and listed in the menu a right click on a
// table opens. They act on the table with the focus, or on the one whose
// menu is open.
class TableActions : public QObject {
    Q_OBJECT

public:
    TableActions(QWidget &window, SystemExchange &exchange, std::initializer_list<TStringGrid *> tables);

    QAction *copyAction() const { return copy_; }
    QAction *pasteAction() const { return paste_; }
    QAction *clearAction() const { return clear_; }
    QAction *selectAllAction() const { return selectAll_; }

    // The menu at a point of the screen, offering what applies to the table.
    void showMenu(TStringGrid *table, const QPoint &globalPos);

    // An action of the window's own, listed last in the menu of one table
    // only; its keys stay the window's.
    void addTableAction(TStringGrid *table, QAction *action);

private:
    QAction *addAction(const QString &text, const QList<QKeySequence> &keys,
                       const std::function<void(TStringGrid *)> &run);
    TStringGrid *target() const;
    void offerFor(TStringGrid *table);
    void enableAll();

    SystemExchange &exchange_;
    QList<TStringGrid *> tables_;
    QMenu *menu_;
    QAction *copy_;
    QAction *paste_;
    QAction *clear_;
    QAction *selectAll_;
    TStringGrid *menuTable_ = nullptr;
    // Each table's own actions, with the separator before them.
    QList<std::pair<TStringGrid *, QAction *>> tableActions_;
};
