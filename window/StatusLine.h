#pragma once

#include <QLabel>

// One line under the buttons that tells the outcome of the last exchange
// of texts or solve; warnings stand out in red. A standing note, when set,
// follows every message until it is taken away.
class StatusLine : public QLabel {
    Q_OBJECT

public:
    explicit StatusLine(QWidget *parent = nullptr);

    // A message about an action: it stays until the next change to the tables.
    void showMessage(const QString &text);
    void showWarning(const QString &text);
    // A message that stays until another replaces it, whatever changes.
    void showLasting(const QString &text, bool warning);
    bool isWarning() const { return warning_; }
    // The tables have changed: a message about an action is old news.
    void forgetAction();

    // Shown after the message, " · " between them; empty takes it away.
    void setNote(const QString &note);
    const QString &message() const { return message_; }

    static QColor WarningColor();
    // A text too wide for the line is drawn smaller, down to this size in
    // pixels, and only then cut short with "…".
    static constexpr int SmallestPixelSize = 12;
    // The font the text is drawn in: the line's own, or smaller where needed.
    QFont shownFont() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void display(const QString &text, bool warning);

    QString message_;
    QString note_;
    bool warning_ = false;
    bool lasting_ = false;
};
