/*
 * Starts threads through one function that can be told to fail after a set number of starts,
 * imitating exhausted threads or memory.
 */
#include <pkg_core/thread_start.h>

#include <atomic>
#include <cerrno>
#include <new>
#include <system_error>

namespace {

// Negative means unlimited; otherwise the number of starts left.
std::atomic<int> startsAllowed{-1};
std::atomic<bool> failOutOfMemory{false};

}  // namespace

std::thread startThread(std::function<void()> body) {
    for (int allowed = startsAllowed.load(); allowed >= 0;) {
        if (allowed == 0) {
            if (failOutOfMemory) throw std::bad_alloc();
            throw std::system_error(EAGAIN, std::generic_category(), "Resource temporarily unavailable");
        }
        // A failed exchange reloads the count, so the loop tests it again for zero.
        if (startsAllowed.compare_exchange_weak(allowed, allowed - 1)) break;
    }
    return std::thread(std::move(body));
}

namespace ThreadStarts {

void failAfter(int allowed, bool outOfMemory) {
    // Stored before the count, so a start that sees the new count also sees its error kind.
    failOutOfMemory = outOfMemory;
    startsAllowed = allowed < 0 ? -1 : allowed;
}

}  // namespace ThreadStarts
