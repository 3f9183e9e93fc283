// Ends the program once the watched widget has painted its first frame, so
// that a whole process can be timed from exec to a shown window. Under the
// frame timer (GLIDWERK_FRAME_FD set) it reports the monotonic clock at that
// moment and ends at once: what a program does after its first frame, Qt's
// teardown included, is no part of its start.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

class QuitAfterFirstFrame : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Queued, so that the frame is flushed to the screen first.
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QMetaObject::invokeMethod(
                this, [] { frameShown(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    static void frameShown() {
        if (const char* fd = std::getenv("GLIDWERK_FRAME_FD")) {
            timespec ts{};
            clock_gettime(CLOCK_MONOTONIC, &ts);
            char line[32];
            const int n =
                std::snprintf(line, sizeof line, "%lld\n",
                              static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
            if (::write(std::atoi(fd), line, static_cast<size_t>(n)) != n)
                ::_exit(1);
            ::_exit(0);
        }
        QCoreApplication::quit();
    }
    bool m_done = false;
};
