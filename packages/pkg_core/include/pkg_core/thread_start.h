#pragma once

#include <functional>
#include <thread>

// Starts a thread running `body`. Every helper thread of a run is made here, so
// tests can make creation fail the way a machine short of threads or memory does.
std::thread startThread(std::function<void()> body);

namespace ThreadStarts {
// For tests: after `allowed` more starts, every start throws what thread creation
// throws when the system refuses (std::system_error), or std::bad_alloc when
// `outOfMemory`. A negative `allowed` lets every start succeed again.
void failAfter(int allowed, bool outOfMemory = false);
}  // namespace ThreadStarts
