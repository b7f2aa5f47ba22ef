#pragma once

// Where the rate limiters get their timers from. The default runs Qt timers
// on the calling thread's event loop; tests pass a scheduler with a clock
// they move by hand.

#include <chrono>
#include <functional>
#include <memory>

class QVTimerHandle {
public:
    // Destroying the handle cancels a timer that has not fired yet.
    virtual ~QVTimerHandle() = default;
};

class QVTimerScheduler {
public:
    virtual ~QVTimerScheduler() = default;
    virtual std::unique_ptr<QVTimerHandle> singleShot(std::chrono::milliseconds delay,
                                                      std::function<void()> callback) = 0;

    // Qt timers on the current thread's event loop.
    static std::shared_ptr<QVTimerScheduler> qt();
};
