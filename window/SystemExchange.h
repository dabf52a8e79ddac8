#pragma once

#include "SystemDialogs.h"
#include "SystemText.h"
#include "TextsCommand.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QUndoStack>

#include <functional>
#include <memory>
#include <optional>

class StatusLine;
class TStringGrid;

// Systems in and out of the window: pasting into A and B, copying, clearing, files,
// dropped files, the undo history of the texts, and the question before
// closing with unsaved texts.
class SystemExchange : public QObject {
    Q_OBJECT

public:
    // The window's tables A, B and X, and its order box.
    struct Controls {
        TStringGrid *a;
        TStringGrid *b;
        TStringGrid *x;
        QWidget *orderBox;
    };

    // form is the window the systems are exchanged with, order the keeper
    // of its order.
    SystemExchange(QWidget &form, const Controls &controls, OrderOwner &order, StatusLine &status);
    ~SystemExchange() override;

    void setDialogs(std::unique_ptr<SystemDialogs> dialogs);

    QUndoStack &undoStack() { return undoStack_; }
    const QString &fileName() const { return fileName_; }

    // A block of text at the top-left cell of the grid's selection.
    void paste(TStringGrid *grid, const QString &text);
    // The clipboard's text, read as ReadClipboardText() reads it, pasted so.
    void pasteClipboard(TStringGrid *grid);
    void clear(TStringGrid *grid, const QRect &cells);
    // The order has changed by the window's own button: one step to undo.
    void recordOrderChange(const OrderChange &change);
    // The selection's texts onto the clipboard, as rows of tab-separated
    // cells and as an HTML table; refused with a warning past MaxCopiedCells.
    // In full, X's values go with the 21 digits that name each exactly.
    enum class Digits { AsShown, Full };
    bool copy(TStringGrid *grid, Digits digits = Digits::AsShown);
    // Copies, then clears what was copied, as one step to undo. X is the
    // solve's: nothing is cut from it, and nothing copied.
    void cut(TStringGrid *grid);
    // X's value in row i to 21 digits, or the cell's text where it shows no value.
    void setFullSolution(std::function<QString(int row)> fullText) { fullSolution_ = std::move(fullText); }

    static constexpr qint64 MaxCopiedCells = 1 << 22;
    bool openFile(const QString &path);
    bool saveFile(const QString &path);

    // Through the file dialogs.
    void open();
    bool save();

    void undo();
    void redo();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using Cells = std::function<void(const CellVisitor &)>;
    struct Landing {
        QList<TextsCommand::Change> changes;
        qint64 leftOut = 0;
        QRect area; // the landed part in the target grid
    };

    void bindGrid(TStringGrid *grid);
    void pasteIntoEditor(TStringGrid *grid);
    std::optional<QString> clipboardText();
    void addShortcuts();
    void recordEdit(TStringGrid *grid, int col, int row, const QString &before, const QString &after);
    Landing land(TStringGrid *target, QPoint topLeft, int order, const Cells &cells) const;
    int wholeSystemOrder(TStringGrid *target, const Cells &cells) const;
    void push(const QString &text, Landing landing, TStringGrid *target, int order);
    qsizetype clearCells(TStringGrid *grid, const QRect &cells, const QString &step);
    void finishEditing();
    bool closeAllowed();
    bool openDropped(QEvent *event);
    void problem(const QString &text);

    QWidget &form_;
    const Controls controls_;
    OrderOwner &order_;
    StatusLine &status_;
    std::unique_ptr<SystemDialogs> dialogs_;
    QUndoStack undoStack_;
    QString fileName_;
    std::function<QString(int row)> fullSolution_;
};
