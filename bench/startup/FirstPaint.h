#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

// Watches every event of the application; once the first paint of anything
// in the given window has been handled and the frame flushed, prints the
// monotonic time in nanoseconds and ends the event loop. The start-up
// benchmark reads that line. It lives as long as the window, its parent.
class FirstPaintProbe : public QObject {
public:
    explicit FirstPaintProbe(QWidget &window) : QObject(&window), window_(window) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == &window_) {
            seen_ = true;
            // The rest of the frame is painted and flushed in this same
            // update; a zero timer runs once it is done.
            QTimer::singleShot(0, qApp, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("first-paint-ns %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    QWidget &window_;
    bool seen_ = false;
};
