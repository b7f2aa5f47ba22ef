#include "pkg_state_management/future_wrapper.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <exception>
#include <vector>

Q_LOGGING_CATEGORY(lcFutureWrapper, "futureWrapper")

namespace {

std::vector<std::function<void()>>& pendingMicrotasks() {
    static std::vector<std::function<void()>> queue;
    return queue;
}

void drain() {
    // A callback queued while this copy runs lands in the emptied queue and schedules a
    // drain of its own, so it never joins the copy already running.
    std::vector<std::function<void()>> batch;
    batch.swap(pendingMicrotasks());
    for (auto& callback : batch) {
        try {
            callback();
        } catch (const std::exception& e) {
            qCCritical(lcFutureWrapper) << "futureWrapper callback threw" << e.what();
        } catch (...) {
            qCCritical(lcFutureWrapper) << "futureWrapper callback threw";
        }
    }
}

}  // namespace

void futureWrapper(std::function<void()> callback) {
    auto& queue = pendingMicrotasks();
    queue.push_back(std::move(callback));
    if (queue.size() == 1) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), &drain, Qt::QueuedConnection);
    }
}

int futureWrapperPending() { return static_cast<int>(pendingMicrotasks().size()); }
