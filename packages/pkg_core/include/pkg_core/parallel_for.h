#pragma once

#include <cstddef>
#include <functional>

// Runs work(0) ... work(count - 1) on up to `threads` threads, the calling one
// among them, and returns when all have run. What the first index in order
// threw is thrown again; the others' failures are dropped.
void parallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work);

// Threads worth giving one step's independent pieces on this machine.
unsigned parallelThreads();
