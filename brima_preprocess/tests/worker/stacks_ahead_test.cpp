#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <vector>

#include <pkg_core/thread_start.h>

#include "process/stacks_ahead.h"

namespace {

StacksAhead::Prepare recordingInOrder(std::vector<std::size_t>& put) {
    return [&put](std::size_t i) { return std::function<void()>([&put, i] { put.push_back(i); }); };
}

}  // namespace

// A machine out of threads or memory builds the stacks with fewer threads, or
// none (each stack then built when taken), never ends the program.
TEST(StacksAhead, ThreadsThatCannotStartLeaveTheStacksToTheOthers) {
    std::vector<std::size_t> expected(20);
    std::iota(expected.begin(), expected.end(), 0);
    for (const bool outOfMemory : {false, true}) {
        for (const int allowed : {0, 1, 3}) {
            std::vector<std::size_t> put;
            {
                ThreadStarts::failAfter(allowed, outOfMemory);
                StacksAhead ahead(expected.size(), recordingInOrder(put), 6, 12);
                ThreadStarts::failAfter(-1);
                for (std::size_t i = 0; i < expected.size(); ++i) ahead.take(i)();
            }
            EXPECT_EQ(put, expected) << allowed << " threads started, out of memory " << outOfMemory;
        }
    }
}

// Once the run wants no more stacks nothing new is begun: the stacks not yet
// begun fail at once as not built, with threads or without.
TEST(StacksAhead, NothingBeginsOnceStopped) {
    for (const int allowed : {-1, 0}) {
        std::atomic<bool> stop{false};
        std::atomic<std::size_t> begun{0};
        std::size_t notBuilt = 0;
        {
            ThreadStarts::failAfter(allowed);
            StacksAhead ahead(
                60,
                [&](std::size_t i) {
                    ++begun;
                    if (i == 2) stop = true;
                    return std::function<void()>([] {});
                },
                4, 8, [&] { return stop.load(); });
            ThreadStarts::failAfter(-1);
            for (std::size_t i = 0; i < 60; ++i) {
                try {
                    ahead.take(i)();
                } catch (const StacksAhead::NotBuilt&) {
                    ++notBuilt;
                }
            }
        }
        // Only what began before the stop was seen: at most one window beyond stack 2.
        EXPECT_LE(begun.load(), 11u) << allowed;
        EXPECT_EQ(begun + notBuilt, 60u) << allowed;
    }
}
