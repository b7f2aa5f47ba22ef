/*
 * Backs the default scheduler with one QTimer per handle, so a callback runs only while its handle
 * lives and the creating thread's event loop turns.
 */
#include <pkg_rate_limit/qv_timer_scheduler.h>

#include <QTimer>

namespace {

class QtTimerHandle : public QVTimerHandle {
public:
    QtTimerHandle(std::chrono::milliseconds delay, std::function<void()> callback) {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [cb = std::move(callback)] { cb(); });
        timer_.start(delay);
    }

private:
    // Held by value, so destroying the handle destroys the timer too, which stops it and drops the
    // callback.
    QTimer timer_;
};

class QtTimerScheduler : public QVTimerScheduler {
public:
    std::unique_ptr<QVTimerHandle> singleShot(std::chrono::milliseconds delay,
                                              std::function<void()> callback) override {
        return std::make_unique<QtTimerHandle>(delay, std::move(callback));
    }
};

}  // namespace

std::shared_ptr<QVTimerScheduler> QVTimerScheduler::qt() {
    static const auto scheduler = std::make_shared<QtTimerScheduler>();
    return scheduler;
}
