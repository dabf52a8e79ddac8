#pragma once

#include "CellEditor.h"
#include "GridGeometry.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QLineEdit;

// A grid of text cells with fixed header rows and columns, all cells of one
// size unless the user sets a column's width: dragging a column's right
// boundary in the header rows sizes it, a double click there fits it to its
// texts. Texts and widths are kept sparsely and apart from the grid's size, and scrolling
// goes by whole cells, so both counts may reach INT_MAX.
// Where the cells stand is GridGeometry's to say, and the editor over the
// current cell is a CellEditor. The grid's own work has a file for each
// part: StringGrid.cpp (settings and texts), StringGridScrolling.cpp,
// StringGridPainting.cpp, StringGridEditing.cpp, StringGridSelection.cpp,
// StringGridInput.cpp (keys, focus, the right button) and StringGridToolTips.cpp.
// What the keys and menus of a window do with the cells is the window's.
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
    // A column's own width; setting the default width back forgets it.
    int colWidth(int col) const { return colWidths_.value(col, colWidth_); }
    void setColWidth(int col, int pixels);
    // The narrowest a column is dragged or fitted to: room for one digit.
    int minColWidth() const;
    // The width that shows the widest text stored in the column (and a
    // header's number) whole; the default width when it has none.
    int fittingColWidth(int col) const;
    int defaultRowHeight() const { return rowHeight_; }
    void setDefaultRowHeight(int pixels);

    bool editingEnabled() const { return editingEnabled_; }
    void setEditingEnabled(bool on);

    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString &text);
    // The texts of an area, row by row; the caller keeps the area to a size it can hold.
    QList<QStringList> cellTexts(const QRect &area) const;
    // Cells inside the area that hold a text, found from the stored texts
    // when the area is larger than they are.
    QList<QPoint> filledCells(const QRect &area) const;
    int storedTextCount() const { return int(texts_.size()); }

    int col() const { return col_; }
    int row() const { return row_; }
    void setCurrentCell(int col, int row);
    QRect selection() const;
    // How many cells the selection holds, counted in 64 bits.
    qint64 selectedCellCount() const;
    bool isSelected(int col, int row) const;
    // Current cell at the top-left corner, anchor at the bottom-right.
    void setSelection(const QRect &cells);
    // Every non-fixed cell.
    void selectAll();

    // Where the cells stand in the view as it is scrolled now.
    GridGeometry cellGeometry() const;
    int leftCol() const;
    int topRow() const;
    void setTopRow(int row);

    bool isEditorOpen() const { return editor_.isOpen(); }
    QLineEdit *editor() const { return editor_.lineEdit(); }
    // Closes an open editor, keeping its text.
    void finishEditing();
    // Closes an open editor, the cell back to the text it had when the editor opened.
    void cancelEditing();
    // What the paste keys do in the open editor, in place of the line edit's own paste.
    void setEditorPasteHandler(std::function<void()> paste) { editor_.setPasteHandler(std::move(paste)); }

    // What a screen reader calls the open editor, given its cell's place
    // among the data cells, both counted from 1; no name when none is set.
    QString editorName(qint64 row, qint64 col) const { return editorNamer_ ? editorNamer_(row, col) : QString(); }
    void setEditorNamer(std::function<QString(qint64 row, qint64 col)> namer) { editorNamer_ = std::move(namer); }
    // What a screen reader hears of a data cell besides its text, given its
    // place as above and whether it is empty; nothing when none is set.
    QString cellDescription(int col, int row) const;
    void setCellDescriber(std::function<QString(qint64 row, qint64 col, bool empty)> describer);
    // The describer now says something else: screen readers are told.
    void cellDescriptionsChanged();

    // Row and column numbers painted in empty fixed cells; their texts stay empty.
    bool headerNumbers() const { return headerNumbers_; }
    void setHeaderNumbers(bool on);

    // The whole text a cell is drawn with: its own, or in an empty header its number.
    QString drawnText(int col, int row) const;
    // How that text is drawn: one that does not fit is drawn smaller, down to
    // three quarters of the table's font, and only then elided with "…" (a
    // number with an exponent keeps the exponent, cut in its digits; anything
    // else is cut on the right).
    struct ShownText {
        QString text;
        QFont font;
    };
    ShownText shownCell(int col, int row) const;
    QString shownText(int col, int row) const { return shownCell(col, row).text; }
    // What hovering over a cell shows: its full text when that is elided,
    // then whatever the provider adds for the cell.
    QString cellToolTip(int col, int row) const;
    void setToolTipProvider(std::function<QString(int col, int row)> provider);

signals:
    void topRowChanged(int row);
    // Once for every closed editor whose text differs from the text it opened on.
    void cellEdited(int col, int row, const QString &before, const QString &after);
    // Whenever a cell's text changes, by any means: each keystroke in the editor included.
    void cellTextChanged(int col, int row, const QString &text);
    // A right click or the menu key, with any editor closed and the clicked
    // cell current when it was outside the selection: the owner decides what menu opens.
    void contextMenuRequested(const QPoint &globalPos);

protected:
    bool event(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;

private:
    // Between a cell's edges and its text.
    static constexpr int TextMargin = 2;

    GridAxis colAxis() const;
    GridAxis rowAxis() const;

    bool navigate(const QKeyEvent *event);
    void turnPage(int pages, bool extend);
    void moveTo(int col, int row, bool extend);
    void clampCurrent();

    bool startEditing(const QKeyEvent *event);
    bool takesTyping(const QKeyEvent *event) const;
    void openEditor(const QString &text, bool selectAll);
    void closeEditor(bool refocus);
    void editorMoveKey(const QKeyEvent &event);
    void placeEditor();

    void settle();
    void updateScrollBars();
    void scrollToCurrent();

    // The column whose right boundary in the header rows is under the
    // point, or -1.
    int boundaryAt(const QPoint &point) const;
    void showBoundaryCursor(const QPoint &point);

    void updateCell(int col, int row);
    bool hasGridFocus() const;
    void paintCell(QPainter &painter, int col, int row, const QRect &rect);

    int colCount_ = 5;
    int rowCount_ = 5;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    int colWidth_ = 64;
    int rowHeight_ = 24;
    QMap<int, int> colWidths_;
    bool editingEnabled_ = false;

    QHash<quint64, QString> texts_;

    int col_ = 1;
    int row_ = 1;
    int anchorCol_ = 1;
    int anchorRow_ = 1;

    CellEditor editor_;
    bool dragging_ = false;
    // The column whose boundary is being dragged, its width and the
    // pointer's x when the drag began: the view may scroll meanwhile, so the
    // width follows the pointer's travel, not the column's place.
    int sizingCol_ = -1;
    int sizingFromWidth_ = 0;
    int sizingFromX_ = 0;
    bool pressedOnCurrent_ = false;
    bool updatingScrollBars_ = false;
    std::function<QString(qint64 row, qint64 col)> editorNamer_;
    std::function<QString(qint64 row, qint64 col, bool empty)> cellDescriber_;

    bool headerNumbers_ = false;
    std::function<QString(int col, int row)> toolTipProvider_;

    // The table's font in each smaller pixel size a text may be drawn in,
    // largest first; made again when the font changes.
    struct SmallerFont {
        QFont font;
        QFontMetrics metrics;
    };
    mutable QFont smallerOf_;
    mutable std::vector<SmallerFont> smaller_;
    const std::vector<SmallerFont> &smallerFonts() const;
};
