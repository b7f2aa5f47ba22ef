#pragma once

// A timer scheduler whose clock moves only when the test says so; for tests
// of this package and of the packages built on it.

#include <pkg_rate_limit/qv_timer_scheduler.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

class FakeScheduler : public QVTimerScheduler {
public:
    long long now() const { return now_; }

    std::unique_ptr<QVTimerHandle> singleShot(std::chrono::milliseconds delay,
                                              std::function<void()> callback) override {
        const auto key = std::make_pair(now_ + delay.count(), next_++);
        timers_->emplace(key, std::move(callback));
        return std::make_unique<Handle>(timers_, key);
    }

    // Runs every timer due up to t, in order, moving the clock to each.
    void advanceTo(long long t) {
        while (!timers_->empty() && timers_->begin()->first.first <= t) {
            auto it = timers_->begin();
            now_ = it->first.first;
            auto callback = std::move(it->second);
            timers_->erase(it);
            callback();
        }
        now_ = std::max(now_, t);
    }

    std::size_t pending() const { return timers_->size(); }

private:
    using Key = std::pair<long long, long long>;
    using Timers = std::map<Key, std::function<void()>>;

    class Handle : public QVTimerHandle {
    public:
        Handle(std::shared_ptr<Timers> timers, Key key) : timers_(std::move(timers)), key_(key) {}
        ~Handle() override { timers_->erase(key_); }

    private:
        std::shared_ptr<Timers> timers_;
        Key key_;
    };

    std::shared_ptr<Timers> timers_ = std::make_shared<Timers>();
    long long now_ = 0;
    long long next_ = 0;
};
