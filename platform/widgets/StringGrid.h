#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QRect>
#include <QString>

#include <functional>

class QLineEdit;
class QMenu;

// A grid of text cells with fixed header rows and columns, all cells of one
// size. Texts are kept sparsely and apart from the grid's size, and scrolling
// goes by whole cells, so both counts may reach INT_MAX.
class TStringGrid : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TStringGrid(QWidget *parent = nullptr);

    int colCount() const { return colCount_; }
    void setColCount(int count);
    int rowCount() const { return rowCount_; }
    void setRowCount(int count);
    int fixedCols() const { return fixedCols_; }
    void setFixedCols(int count);
    int fixedRows() const { return fixedRows_; }
    void setFixedRows(int count);

    int defaultColWidth() const { return colWidth_; }
    void setDefaultColWidth(int pixels);
    int defaultRowHeight() const { return rowHeight_; }
    void setDefaultRowHeight(int pixels);

    bool editingEnabled() const { return editingEnabled_; }
    void setEditingEnabled(bool on);

    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString &text);

    int col() const { return col_; }
    int row() const { return row_; }
    void setCurrentCell(int col, int row);
    QRect selection() const;
    // How many cells the selection holds, counted in 64 bits.
    qint64 selectedCellCount() const;

    int leftCol() const;
    int topRow() const;

    bool isEditorOpen() const { return editorOpen_; }
    QLineEdit *editor() const { return editor_; }

    // Which table this is in a few letters, as the cell editor's name begins.
    QString shortName() const { return shortName_; }
    void setShortName(const QString &name) { shortName_ = name; }

    // Row and column numbers painted in empty fixed cells; their texts stay empty.
    bool headerNumbers() const { return headerNumbers_; }
    void setHeaderNumbers(bool on);

    // The text a cell is drawn with: its own, or its number, elided with "…"
    // when it does not fit the cell.
    QString shownText(int col, int row) const;
    // What hovering over a cell shows: its full text when that is elided,
    // then whatever the provider adds for the cell.
    QString cellToolTip(int col, int row) const;
    void setToolTipProvider(std::function<QString(int col, int row)> provider);

    void setTopRow(int row);

    // Closes an open editor, keeping its text.
    void finishEditing();

    // Current cell at the top-left corner, anchor at the bottom-right.
    void setSelection(const QRect &cells);
    // Every non-fixed cell.
    void selectAll();
    // The selected texts as they stand, rows of tab-separated cells; empty
    // when the selection holds more than MaxCopiedCells.
    QString selectionText() const;
    bool copySelection();
    // Cells inside the area that hold a text, found from the stored texts
    // when the area is larger than they are.
    QList<QPoint> filledCells(const QRect &area) const;
    int storedTextCount() const { return int(texts_.size()); }

    // The menu a right click opens: Копировать, Вставить, Очистить, Выделить всё.
    QMenu *createExchangeMenu(QWidget *parent);
    // Whether the menu offers Вставить; by default when the clipboard holds text.
    void setPasteOffered(std::function<bool()> offered) { pasteOffered_ = std::move(offered); }

    static constexpr qint64 MaxCopiedCells = 1 << 22;


signals:
    void topRowChanged(int row);
    // The grid asks and its owner decides what a paste or a clear does; the
    // owner reads the clipboard.
    void pasteRequested();
    void clearRequested(const QRect &cells);
    void copyRefused(qint64 cells);
    // Once for every closed editor whose text differs from the text it opened on.
    void cellEdited(int col, int row, const QString &before, const QString &after);
    // Whenever a cell's text changes, by any means: each keystroke in the editor included.
    void cellTextChanged(int col, int row, const QString &text);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;

private:
    friend class TStringGridAccessible;

    enum class Axis { Cols, Rows };
    struct CellPos {
        int col = -1;
        int row = -1;
    };

    bool navigate(const QKeyEvent *event);
    bool exchangeKey(const QKeyEvent *event);
    void requestPaste();
    void requestClear();
    bool startEditing(const QKeyEvent *event);
    bool editorKey(QKeyEvent *event);
    void moveTo(int col, int row, bool extend);
    void clampCurrent();
    void scrollToCurrent();
    void openEditor(const QString &text, bool selectAll);
    void closeEditor(bool refocus);
    void placeEditor();
    void updateScrollBars();
    void updateCell(int col, int row);

    int visibleCount(Axis axis, qint64 viewportExtent) const;
    int hiddenCount(Axis axis, qint64 viewportExtent) const;
    int pageSize(Axis axis) const;
    qint64 cellOffset(Axis axis, int index) const;
    int cellIndexAt(Axis axis, int pixel) const;
    int dragIndex(Axis axis, int pixel) const;
    QRect cellRect(int col, int row) const;
    CellPos cellAt(const QPoint &point) const;
    bool hasGridFocus() const;
    bool isSelected(int col, int row) const;
    void paintCell(QPainter &painter, int col, int row, const QRect &rect);

    static quint64 key(int col, int row);

    int colCount_ = 5;
    int rowCount_ = 5;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    int colWidth_ = 64;
    int rowHeight_ = 24;
    bool editingEnabled_ = false;

    QHash<quint64, QString> texts_;

    int col_ = 1;
    int row_ = 1;
    int anchorCol_ = 1;
    int anchorRow_ = 1;

    QLineEdit *editor_ = nullptr;
    bool editorOpen_ = false;
    bool dragging_ = false;
    bool pressedOnCurrent_ = false;
    bool updatingScrollBars_ = false;
    QString shortName_;

    bool headerNumbers_ = false;
    std::function<QString(int col, int row)> toolTipProvider_;
    std::function<bool()> pasteOffered_;

    QString editBefore_;
    int editCol_ = -1;
    int editRow_ = -1;
};
