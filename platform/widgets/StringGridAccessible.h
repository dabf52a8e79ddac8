#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QList>
#include <QRect>

class TStringGrid;

// What a screen reader sees of a TStringGrid: a table of the grid's data
// cells, counted from 0 past the fixed rows and columns, which are its
// column and row headers, each named with what it shows. Cells, headers
// included, are made on demand and only those on screen are listed as
// children, so the counts may reach INT_MAX at no cost.
class TStringGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TStringGridAccessible(TStringGrid *grid);
    ~TStringGridAccessible() override;

    static void installFactory();

    // What the grid reports; each does nothing while no accessibility client is active.
    static void currentChanged(TStringGrid *grid);
    static void focusEntered(TStringGrid *grid);
    static void editorOpened(TStringGrid *grid);
    static void editorClosed(TStringGrid *grid);
    static void cellTextChanged(TStringGrid *grid, int col, int row, bool emptinessChanged);
    static void descriptionsChanged(TStringGrid *grid);
    static void shapeChanged(TStringGrid *grid);

    TStringGrid *grid() const;
    // Cells by the grid's own columns and rows, fixed ones included.
    QRect cellScreenRect(int col, int row) const;
    bool isCellSelected(int col, int row) const;
    QAccessibleInterface *cell(int col, int row) const;

    // QAccessibleInterface
    QAccessible::State state() const override;
    QAccessibleInterface *focusChild() const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableInterface
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

    // Cell objects kept at once; the least recently used go first.
    static constexpr int MaxCells = 1024;
    // Longest list of cells, rows or columns handed out in one call.
    static constexpr int MaxListed = 256;

private:
    struct CachedCell {
        QAccessible::Id id;
        quint64 lastUse;
    };

    static TStringGridAccessible *active(TStringGrid *grid);
    qint64 selectedCount() const;
    void announceCurrent();
    void selectionChanged();
    void dropCells();
    void evictOldCells() const;

    static constexpr quint64 NoCell = ~quint64(0);
    mutable QHash<quint64, CachedCell> cells_;
    mutable quint64 clock_ = 0;
    quint64 announced_ = NoCell;
    QRect selection_;
};
