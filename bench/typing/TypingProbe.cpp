// The program's own start-up path, with a probe that times every key from
// the moment its press comes in from the X server to the moment the window
// has repainted what the key changed in a table: the paint handled and the
// frame flushed. The keys come from outside (typing-latency.py presses them
// with xdotool), so they take the path a user's keys take, held back by
// Qt's accessibility bridge while a screen reader decides whether it wants
// them. Prints "ready" once the window has painted, then one line per key:
//   key-to-paint-ns KEY NANOSECONDS
#include "Shell.h"
#include "StringGrid.h"
#include "Unit1.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdio>
#include <ctime>

namespace {

long long Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void Say(const char *format, auto... values)
{
    std::printf(format, values...);
    std::fflush(stdout);
}

// The keys delivered to a table or its editor, watched on those objects
// themselves: Qt's bridge takes a held key away before they see it, and
// hands it to them again once the screen reader has answered.
class KeyToPaintProbe : public QObject, public QAbstractNativeEventFilter {
public:
    explicit KeyToPaintProbe(TForm1 &form) : QObject(&form), form_(form)
    {
        qApp->installNativeEventFilter(this);
        qApp->installEventFilter(this);
        for (QWidget *table : {form.StringGrid1, form.StringGrid2})
            table->installEventFilter(&delivered_);
    }
    ~KeyToPaintProbe() override { qApp->removeNativeEventFilter(this); }

    // The last press to come in; the driver waits for each key to be painted before the next.
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type == "xcb_generic_event_t"
            && (static_cast<xcb_generic_event_t *>(message)->response_type & 0x7f) == XCB_KEY_PRESS)
            pressedAt_ = Now();
        return false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (!ready_ && event->type() == QEvent::Paint && widget->window() == &form_) {
            ready_ = true;
            QTimer::singleShot(0, this, [] { Say("ready\n"); });
        }
        // The editor, once it exists, is watched as its table is.
        if (event->type() == QEvent::FocusIn && inTable(widget) && !watchedEditors_.contains(widget)) {
            watchedEditors_.append(widget);
            widget->installEventFilter(&delivered_);
        }
        if (delivered_.key != 0 && event->type() == QEvent::Paint && inTable(widget) && !painting_) {
            painting_ = true;
            // The rest of the frame is painted and flushed in this same update.
            QTimer::singleShot(0, this, [this] {
                Say("key-to-paint-ns %d %lld\n", delivered_.key, Now() - pressedAt_);
                delivered_.key = 0;
                painting_ = false;
            });
        }
        return false;
    }

private:
    struct Delivery : QObject {
        int key = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::KeyPress && key == 0)
                key = static_cast<QKeyEvent *>(event)->key();
            return false;
        }
    };

    bool inTable(const QWidget *widget) const
    {
        for (const QWidget *w = widget; w; w = w->parentWidget())
            if (w == form_.StringGrid1 || w == form_.StringGrid2)
                return true;
        return false;
    }

    TForm1 &form_;
    Delivery delivered_;
    QList<QWidget *> watchedEditors_;
    bool ready_ = false;
    long long pressedAt_ = 0;
    bool painting_ = false;
};

} // namespace

int main(int argc, char *argv[])
{
    return RunProgram(argc, argv, [](TForm1 &form) { new KeyToPaintProbe(form); });
}
