#pragma once

// A callable handed to another thread through Qt (a queued call, the thread pool). Qt's
// own locks order the post before the call, but they are not instrumented, so
// ThreadSanitizer cannot see that order and takes the callable's captures, written on one
// thread and read on the other, for a race. Made and posted inside HandOff::post, the
// callable meets the poster again through a std::mutex before it runs and before it is
// destroyed: the same order, in a form the tools see. It costs one uncontended lock.
//
//   HandOffLock::post([&] {
//       QMetaObject::invokeMethod(receiver, HandOff(std::move(f)), Qt::QueuedConnection);
//   });

#include <mutex>
#include <utility>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

class HandOffLock {
public:
    // Runs `post`, which makes the callable's copies and posts them, under the lock.
    template <class Post>
    static void post(Post&& post) {
        std::lock_guard lock(mutex());
        std::forward<Post>(post)();
        annotate(Sync::release);
    }

protected:
    // Everything done under the lock before now is seen from here on.
    static void meetPoster() {
        std::lock_guard lock(mutex());
        annotate(Sync::acquire);
    }

private:
    // Under ThreadSanitizer the order is also told directly: once a child process is
    // started through vfork (QProcess), TSan no longer sees the main thread's lock calls.
    enum class Sync { acquire, release };
    static void annotate([[maybe_unused]] Sync sync) {
#if defined(__SANITIZE_THREAD__)
        if (sync == Sync::acquire)
            __tsan_acquire(&mutex());
        else
            __tsan_release(&mutex());
#endif
    }

    // Recursive: the poster destroys its own moved-from copies while it holds the lock.
    static std::recursive_mutex& mutex() {
        static std::recursive_mutex m;
        return m;
    }
};

template <class F>
class HandOff : public HandOffLock {
public:
    explicit HandOff(F f) : f_(std::move(f)) {}
    HandOff(HandOff&&) = default;
    HandOff(const HandOff&) = default;
    HandOff& operator=(HandOff&&) = delete;
    HandOff& operator=(const HandOff&) = delete;
    ~HandOff() { meetPoster(); }

    template <class... Args>
    decltype(auto) operator()(Args&&... args) {
        meetPoster();
        return f_(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) operator()(Args&&... args) const {
        meetPoster();
        return f_(std::forward<Args>(args)...);
    }

private:
    F f_;
};
