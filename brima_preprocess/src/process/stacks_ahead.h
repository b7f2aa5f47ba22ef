#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

// Prepares the stack PDFs of a run ahead of its loop on a few threads. The loop
// takes them in order and puts each in place itself, so its messages and files
// come in the order of a one-by-one build; only the waiting is shorter.
class StacksAhead {
public:
    // What prepares stack `index` and returns the step that puts it in place.
    using Prepare = std::function<std::function<void()>(std::size_t index)>;

    // Tells that no more stacks are wanted (an abort, a full disk).
    using Stopped = std::function<bool()>;

    // At most `ahead` stacks beyond the one last taken are prepared. Once
    // `stopped` answers true no preparation starts: a stack not yet begun
    // fails with NotBuilt. With no thread to be had, each stack is prepared
    // when taken.
    StacksAhead(std::size_t count, Prepare prepare, unsigned threads, std::size_t ahead, Stopped stopped = {});
    // Lets the preparations under way finish and drops what was not taken
    // (a dropped preparation removes what it wrote).
    ~StacksAhead();
    StacksAhead(const StacksAhead&) = delete;
    StacksAhead& operator=(const StacksAhead&) = delete;

    // Waits for stack `index` (taken in order from 0) and returns its step, or
    // throws what its preparation threw.
    std::function<void()> take(std::size_t index);

    struct NotBuilt : std::runtime_error {
        NotBuilt() : std::runtime_error("The stack was not built: the run stopped first") {}
    };

    // Threads worth using on this machine.
    static unsigned defaultThreads();

private:
    struct Result {
        std::function<void()> step;
        std::exception_ptr failure;
    };
    void work();

    const std::size_t count_;
    const Prepare prepare_;
    const std::size_t ahead_;
    const Stopped stopped_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<Result>> results_;
    std::size_t nextToStart_ = 0;
    std::size_t taken_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
