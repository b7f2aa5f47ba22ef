/*
 * Checks that parallelFor runs each index exactly once, reports failures in a fixed way and copes
 * with threads that cannot be started. The loop bodies count their calls in atomics, since several
 * threads may run them at once.
 */
#include <gtest/gtest.h>
#include <pkg_core/parallel_for.h>
#include <pkg_core/thread_start.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

TEST(ParallelFor, RunsEveryIndexOnceWhateverTheThreads) {
    // Covers zero threads, no work at all, and more threads than indexes.
    for (const unsigned threads : {0u, 1u, 3u, 16u}) {
        for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{500}}) {
            std::vector<std::atomic<int>> runs(count);
            parallelFor(count, threads, [&](std::size_t i) { ++runs[i]; });
            for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i], 1) << threads << " threads, index " << i;
        }
    }
}

TEST(ParallelFor, ThrowsWhatTheFirstFailingIndexThrewAfterAllHaveRun) {
    std::atomic<int> ran{0};
    try {
        parallelFor(300, 4, [&](std::size_t i) {
            ++ran;
            if (i == 250 || i == 40 || i == 41) throw std::runtime_error("index " + std::to_string(i));
        });
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        // The lowest failing index wins, not the earliest in time: 40 is reported even if 41 or
        // 250 threw first, and a failure stops none of the other indexes.
        EXPECT_STREQ(e.what(), "index 40");
    }
    EXPECT_EQ(ran, 300);
}

// A machine out of threads or memory gives fewer helpers, never a crash: the
// threads started and the calling one share the work.
TEST(ParallelFor, ThreadsThatCannotStartLeaveTheWorkToTheOthers) {
    for (const bool outOfMemory : {false, true}) {
        for (const int allowed : {0, 1, 2}) {
            ThreadStarts::failAfter(allowed, outOfMemory);
            std::vector<std::atomic<int>> runs(200);
            parallelFor(runs.size(), 8, [&](std::size_t i) { ++runs[i]; });
            // The limit is lifted before the checks, because a failing ASSERT_EQ leaves the test
            // at once and would pass the limit on to later tests.
            ThreadStarts::failAfter(-1);
            for (std::size_t i = 0; i < runs.size(); ++i) {
                ASSERT_EQ(runs[i], 1) << allowed << " threads started, out of memory " << outOfMemory;
            }
        }
    }
}
