#pragma once

// A debouncer set up as a throttle: wait and maxWait both `duration`, the
// first event of a burst at once and the latest held one when the wait ends.

#include <pkg_rate_limit/qv_debouncer.h>

#include <chrono>
#include <memory>

template <class T>
class QVThrottler : public QVStreamTransformer<T> {
public:
    explicit QVThrottler(std::chrono::milliseconds duration,
                         std::shared_ptr<QVTimerScheduler> scheduler = QVTimerScheduler::qt())
        : debouncer(duration, duration, true, true, std::move(scheduler)) {}

    std::shared_ptr<QVStream<T>> bind(std::shared_ptr<QVStream<T>> input) override {
        return debouncer.bind(std::move(input));
    }

    QVDebouncer<T> debouncer;
};
