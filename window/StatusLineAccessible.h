#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

#include <deque>

class QWidget;
class StatusLine;

// What a screen reader sees of the status line: a status bar, so that the
// reader's command for the status bar finds it, named with the line's text
// and described as a warning while the line shows one in red.
class StatusLineAccessible : public QAccessibleWidget {
public:
    explicit StatusLineAccessible(StatusLine *line);

    static void installFactory();

    QString text(QAccessible::Text type) const override;
};

// Has a screen reader speak a text though the focus is elsewhere.
//
// Qt 6.4 has no announcement event, and Orca 43 speaks unasked only of the
// focus and of an object with the notification role that turns up (its
// state turning to "showing"): it ignores a new name on a status bar or a
// label, and shows nothing for an alert role but a window's. So every text
// is an object of its own with that role, made for it, its name the text,
// and shown once; the last few live on, since Orca reads them only when it
// gets to their event. None is a child of the status bar, or Orca's reading
// of the status bar would say it again.
class Announcer {
public:
    explicit Announcer(QWidget *owner) : owner_(owner) {}
    ~Announcer();
    Announcer(const Announcer &) = delete;
    Announcer &operator=(const Announcer &) = delete;

    // Nothing is made while no client listens.
    void announce(const QString &text);

    // The objects made so far and still kept, newest last.
    static constexpr int Kept = 8;
    const std::deque<QAccessible::Id> &made() const { return made_; }

private:
    QPointer<QWidget> owner_;
    std::deque<QAccessible::Id> made_;
};
