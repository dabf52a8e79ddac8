#pragma once

#include <QLabel>

#include <memory>

class Announcer;

// One line under the buttons that tells the outcome of the last exchange
// of texts or solve; warnings stand out in red. A standing note, when set,
// follows every message until it is taken away.
class StatusLine : public QLabel {
    Q_OBJECT

public:
    explicit StatusLine(QWidget *parent = nullptr);
    ~StatusLine() override;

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
    const QString &note() const { return note_; }

    // Has a screen reader speak the message now shown, once the handler at
    // work is done (StatusLineAccessible.h says how). Orca 43 queues what it
    // is told behind what it is saying and breaks off only for a key or a
    // change of the active window, so nothing can cut in: an alert, such as
    // a warning or a failure, goes out ahead of a polite one, such as a
    // solve's figures. When a box opens meanwhile, both wait until it has
    // the focus, or the change would cut them off. The newest of each kind
    // replaces the older.
    enum class Urgency { Polite, Alert };
    void announce(Urgency urgency);
    // The same for words added to a message already spoken: only they are said.
    void announce(Urgency urgency, const QString &words);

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

    void sendAnnouncements();

    QString message_;
    QString note_;
    bool warning_ = false;
    bool lasting_ = false;

    std::unique_ptr<Announcer> announcer_;
    QString alert_;
    QString polite_;
    bool sendQueued_ = false;
};
