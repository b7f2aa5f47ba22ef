#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

// Runs the event loop for about `ms` milliseconds, and for at least ten passes however
// slowly this thread gets to run: a chain of posted events (a layout that asks for another)
// has been handled by then.
inline void runEventLoopFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    for (int pass = 0; pass < 10 || timer.elapsed() < ms; ++pass) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}
