#pragma once

// A mutual-exclusion lock that serves callers in the order they asked (first come, first
// served), usable with std::lock_guard. Not reentrant.

#include <condition_variable>
#include <cstdint>
#include <mutex>

class FifoLock {
public:
    void lock() {
        std::unique_lock guard(mutex_);
        const std::uint64_t ticket = next_++;
        turn_.wait(guard, [&] { return serving_ == ticket; });
    }

    void unlock() {
        {
            std::lock_guard guard(mutex_);
            ++serving_;
        }
        turn_.notify_all();
    }

    // Callers holding or waiting for the lock.
    std::uint64_t queued() const {
        std::lock_guard guard(mutex_);
        return next_ - serving_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable turn_;
    std::uint64_t next_ = 0;
    std::uint64_t serving_ = 0;
};
