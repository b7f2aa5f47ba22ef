#pragma once

#include <functional>

// Runs the task on the application's event loop after the current event,
// in the order tasks were posted. Throws std::logic_error when no
// QCoreApplication exists.
void qvPostMicrotask(std::function<void()> task);
