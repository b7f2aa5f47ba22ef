#include <pkg_core/parallel_for.h>
#include <pkg_core/thread_start.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <malloc.h>
#include <thread>
#include <vector>

void parallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work) {
    std::vector<std::exception_ptr> failures(count);
    std::atomic<std::size_t> next{0};
    const auto run = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            try {
                work(i);
            } catch (...) {
                failures[i] = std::current_exception();
            }
        }
    };
    const std::size_t extra = std::min<std::size_t>(std::max(threads, 1u) - 1, count > 0 ? count - 1 : 0);
    // Room first: once a helper runs, nothing here may throw past its join.
    std::vector<std::thread> helpers;
    helpers.reserve(extra);
    try {
        for (std::size_t i = 0; i < extra; ++i) helpers.push_back(startThread(run));
    } catch (...) {
        // No more threads (or no memory for one): those started and this one share the work.
    }
    run();
    for (std::thread& helper : helpers) helper.join();
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
}

unsigned parallelThreads() {
    // A few: the machine is shared with the rest of the run and other programs.
    return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

void growHeapsInLargeSteps() {
    mallopt(M_TOP_PAD, 16 << 20);
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
}
