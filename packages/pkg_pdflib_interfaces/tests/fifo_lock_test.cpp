/*
 * Checks that the lock serves threads in arrival order and is given back when a guarded step
 * throws.
 */
#include <gtest/gtest.h>
#include <pkg_pdflib_interfaces/fifo_lock.h>
#include <pkg_pdflib_interfaces/i_token.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// Polls until at least count callers are queued; it has no timeout, so a count that is never
// reached hangs the test.
void waitUntilQueued(const FifoLock& lock, std::uint64_t count) {
    while (lock.queued() < count) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

TEST(FifoLockTest, ServesWaitersInTheOrderTheyAsked) {
    FifoLock lock;
    std::string order;
    std::mutex orderMutex;
    auto step = [&](char name) {
        std::lock_guard guard(lock);
        std::lock_guard o(orderMutex);
        order += name;
    };
    // Holding the lock here makes all three threads wait. The holder is counted too, so the first
    // waiter brings the count to 2, and each thread starts only after the one before it is queued.
    lock.lock();
    std::thread first(step, 'a');
    waitUntilQueued(lock, 2);
    std::thread second(step, 'b');
    waitUntilQueued(lock, 3);
    std::thread third(step, 'c');
    waitUntilQueued(lock, 4);
    lock.unlock();
    first.join();
    second.join();
    third.join();
    EXPECT_EQ(order, "abc");
    EXPECT_EQ(lock.queued(), 0u);
}

TEST(FifoLockTest, IsReleasedWhenAGuardedStepFails) {
    FifoLock& lock = IToken::lock();
    try {
        std::lock_guard guard(lock);
        throw std::runtime_error("step failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(lock.queued(), 0u);
}
