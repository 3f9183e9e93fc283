// Ends the program once the watched widget has painted its first frame, so
// that a whole process can be timed from exec to a shown window.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>

class QuitAfterFirstFrame : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Queued, so that the frame is flushed before the loop ends.
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                      Qt::QueuedConnection);
        return false;
    }
};
