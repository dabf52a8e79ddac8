#pragma once

#include <QObject>
#include <QRect>
#include <QString>

#include <functional>

class QKeyEvent;
class QLineEdit;
class QWidget;

// The single-line editor a grid lays over its current cell. It remembers the
// cell it opened on and the text that cell had then, and hands back to the
// grid the keys that are not a line edit's own: those that move between
// cells, and Enter. Its line edit is made the first time it opens.
class CellEditor : public QObject {
    Q_OBJECT

public:
    explicit CellEditor(QWidget *viewport);

    bool isOpen() const { return open_; }
    QLineEdit *lineEdit() const { return edit_; }
    bool hasFocus() const;

    // Opens on the cell, noting its text; opened already, it stays on its cell.
    void open(int col, int row, const QString &cellText);
    // Changed while open, the text is reported by textChanged.
    void setText(const QString &text);
    void selectText(bool whole);
    void show();
    // Closes, handing the focus to focusTo (when given) if the editor had it.
    void close(QWidget *focusTo);

    int col() const { return col_; }
    int row() const { return row_; }
    const QString &openedOn() const { return before_; }

    // Over the cell, or out of sight when the cell is scrolled away (null).
    void place(const QRect &cell, const QSize &cellSize);

    // Runs in place of the line edit's own paste on the paste keys, when set.
    void setPasteHandler(std::function<void()> paste) { paste_ = std::move(paste); }

signals:
    void textChanged(const QString &text);
    void moveKey(const QKeyEvent &event);
    void enterPressed();
    // The focus went elsewhere in the window, not to a popup or another window.
    void focusLost();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void create();
    bool key(const QKeyEvent &event);

    QWidget *viewport_;
    QLineEdit *edit_ = nullptr;
    bool open_ = false;
    int col_ = -1;
    int row_ = -1;
    QString before_;
    std::function<void()> paste_;
};
