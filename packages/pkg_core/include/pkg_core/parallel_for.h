#pragma once

#include <cstddef>
#include <functional>

// Runs work(0) ... work(count - 1) on up to `threads` threads, the calling one
// among them, and returns when all have run. What the first index in order
// threw is thrown again; the others' failures are dropped.
void parallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work);

// Threads worth giving one step's independent pieces on this machine.
unsigned parallelThreads();

// Lets the heaps grow and shrink in large steps, for the whole process. A run
// allocates much of its memory on short-lived threads, whose heaps glibc would
// otherwise extend a few pages at a time, each step a system call that waits on
// the process's memory map while the other threads fault pages in; large blocks
// stay on the heap to be reused instead of being mapped and returned each time.
void growHeapsInLargeSteps();
