/*
 * Gives screen readers the status line's name and description, and turns each announced text into
 * an accessible object of its own. Qt asks the installed factory for the line's interface, while
 * the Announcer creates and registers Announcement objects itself. It holds their ids in a queue,
 * drops the oldest beyond the limit and deletes the rest when it is destroyed.
 */
#include "StatusLineAccessible.h"

#include "StatusLine.h"

#include <QWidget>
#include <QWindow>

namespace {

QAccessibleInterface *CreateForStatusLine(const QString &key, QObject *object)
{
    // Other classes and objects get null, which leaves them to Qt's other factories.
    if (key == QLatin1String("StatusLine"))
        if (auto *line = qobject_cast<StatusLine *>(object))
            return new StatusLineAccessible(line);
    return nullptr;
}

// One announced text: a notification that stays what it was made as.
class Announcement : public QAccessibleInterface {
public:
    Announcement(QWidget *owner, const QString &text) : owner_(owner), text_(text) {}

    // The widget can go before its announcements do; the QPointer then turns null and the methods
    // that need the owner check it.
    bool isValid() const override { return !owner_.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return owner_ ? QAccessible::queryAccessibleInterface(owner_.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text type) const override { return type == QAccessible::Name ? text_ : QString(); }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        return owner_ ? QRect(owner_->mapToGlobal(QPoint(0, 0)), owner_->size()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !owner_ || !owner_->isVisible();
        return state;
    }

private:
    QPointer<QWidget> owner_;
    QString text_;
};

} // namespace

StatusLineAccessible::StatusLineAccessible(StatusLine *line) : QAccessibleWidget(line, QAccessible::StatusBar) {}

void StatusLineAccessible::installFactory()
{
    QAccessible::installFactory(CreateForStatusLine);
}

// The note after a full stop rather than the dot the line draws between them.
QString StatusLineAccessible::text(QAccessible::Text type) const
{
    // The cast holds because the constructor accepts nothing but a StatusLine.
    const auto *line = static_cast<const StatusLine *>(widget());
    switch (type) {
    case QAccessible::Name: {
        QStringList parts;
        for (const QString &part : {line->message(), line->note()})
            if (!part.isEmpty())
                parts << part;
        return parts.join(QStringLiteral(". "));
    }
    case QAccessible::Description:
        return line->isWarning() && !line->text().isEmpty() ? QStringLiteral("предупреждение") : QString();
    default:
        return QAccessibleWidget::text(type);
    }
}

Announcer::~Announcer()
{
    // Registered interfaces live in Qt's cache until they are deleted by id, so they have to be
    // released here.
    for (QAccessible::Id id : made_)
        QAccessible::deleteAccessibleInterface(id);
}

void Announcer::announce(const QString &text)
{
    if (!QAccessible::isActive() || !owner_ || text.isEmpty())
        return;
    auto *made = new Announcement(owner_, text);
    made_.push_back(QAccessible::registerAccessibleInterface(made));
    // Trimming after the push keeps the new object: with 8 kept, the ninth pushes out the first.
    while (made_.size() > std::size_t(Kept)) {
        QAccessible::deleteAccessibleInterface(made_.front());
        made_.pop_front();
    }
    // The event refers to the interface, so it is sent only once that is registered and has
    // survived the trimming.
    QAccessibleEvent shown(made, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
