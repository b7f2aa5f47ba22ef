/*
 * Worker threads draw rising indexes from one counter, prepare outside the lock and leave a step
 * or an exception in the slot of that index. take waits for its slot and moves the window on,
 * which lets the workers start more. One mutex guards counter, window, slots and stop flag, and
 * one condition variable carries the signals both ways.
 */
#include "process/stacks_ahead.h"

#include <algorithm>

#include <pkg_core/thread_start.h>

// ahead is at least 1, since a window of 0 would let no worker start and take would wait forever.
StacksAhead::StacksAhead(std::size_t count, Prepare prepare, unsigned threads, std::size_t ahead, Stopped stopped)
    : count_(count),
      prepare_(std::move(prepare)),
      ahead_(std::max<std::size_t>(ahead, 1)),
      stopped_(std::move(stopped)),
      results_(count) {
    // Room first: a started thread must never be dropped unjoined.
    threads_.reserve(std::max(threads, 1u));
    try {
        for (unsigned i = 0; i < std::max(threads, 1u); ++i) threads_.push_back(startThread([this] { work(); }));
    } catch (...) {
        // Fewer threads (or none: take prepares each stack itself).
    }
}

StacksAhead::~StacksAhead() {
    {
        // Set under the lock, so a worker about to sleep cannot miss the wake-up.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

unsigned StacksAhead::defaultThreads() {
    // Each build holds its document in memory; a few at a time keep a big week small.
    return std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
}

void StacksAhead::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // With ahead_ 3, stacks 0, 1 and 2 may start at once; stack 3 waits until take(1).
        changed_.wait(lock, [this] { return stopping_ || (nextToStart_ < count_ && nextToStart_ < taken_ + ahead_); });
        if (stopping_) return;
        const std::size_t index = nextToStart_++;
        lock.unlock();
        Result result;
        try {
            if (stopped_ && stopped_()) throw NotBuilt();
            result.step = prepare_(index);
        } catch (...) {
            // An exception leaving a thread would end the program, so it is kept for take to
            // rethrow.
            result.failure = std::current_exception();
        }
        lock.lock();
        results_[index] = std::move(result);
        changed_.notify_all();
    }
}

std::function<void()> StacksAhead::take(std::size_t index) {
    if (threads_.empty()) {
        if (stopped_ && stopped_()) throw NotBuilt();
        return prepare_(index);
    }
    std::unique_lock lock(mutex_);
    taken_ = index;
    changed_.notify_all();
    // Needs an index below count_ that was not taken before: the slot is emptied below and never
    // filled again.
    changed_.wait(lock, [&] { return results_[index].has_value(); });
    Result result = std::move(*results_[index]);
    results_[index].reset();
    lock.unlock();
    if (result.failure) std::rethrow_exception(result.failure);
    return result.step;
}
