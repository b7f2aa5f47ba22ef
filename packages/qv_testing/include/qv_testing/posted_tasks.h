#pragma once

#include <QCoreApplication>

// Runs every task posted to the event loop so far, and those they post in turn.
inline void runPostedTasks() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}
