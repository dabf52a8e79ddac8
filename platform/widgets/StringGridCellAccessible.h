#pragma once

#include <QAccessibleInterface>

class TStringGrid;
class TStringGridAccessible;

// One cell of a grid's accessible table, fixed or not. A data cell has its
// text as its name and through the text interface, and its place in the
// table among the data cells; a fixed cell is a column or row header named
// with what it shows. It holds no text of its own, so it stays right
// however the grid changes while it lives.
class TStringGridCellAccessible : public QAccessibleInterface,
                                  public QAccessibleTableCellInterface,
                                  public QAccessibleTextInterface {
public:
    TStringGridCellAccessible(TStringGridAccessible *table, int col, int row);

    int gridCol() const { return col_; }
    int gridRow() const { return row_; }
    // What a header shows, whole and without the blanks around it: its text, or its number.
    static QString headerLabel(const TStringGrid *grid, int col, int row);

    // QAccessibleInterface
    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableCellInterface, for data cells only: headers are no part of the table's grid.
    bool isSelected() const override;
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override;
    int columnIndex() const override;
    int rowIndex() const override;
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override;

    // QAccessibleTextInterface, read-only: the editor is where text changes.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    // Header rows or columns listed for a cell, at most.
    static constexpr int MaxHeaders = 16;

private:
    // The name a screen reader reads: a data cell's text, a header's label.
    QString shownText() const;
    bool isFixed() const;

    TStringGridAccessible *table_;
    int col_;
    int row_;
};
