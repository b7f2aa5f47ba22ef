/*
 * Runs jobs on one background thread and brings their messages back to the receiver's event loop.
 * WorkerThread takes tasks from a queue one at a time and posts each outcome to the receiver;
 * QueuedMessagePort stamps and posts the messages sent meanwhile. The port's state is shared with
 * the posted handlers, so they can outlive the port itself.
 */
#include "pkg_simple_runner/worker.h"

#include <QMetaObject>

#include "pkg_core/hand_off.h"

QueuedMessagePort::QueuedMessagePort(QObject* receiver, Listener listener)
    : receiver_(receiver), state_(std::make_shared<State>()) {
    state_->listener = std::move(listener);
}

// True means posted, not delivered: a message still waiting when the port closes is dropped by the
// second check of closed.
bool QueuedMessagePort::send(WorkerMessage message) {
    std::lock_guard lock(state_->mutex);
    if (state_->closed || !receiver_) return false;
    // Posting and stamping under the lock keeps the order of sends from different threads.
    HandOffLock::post([&] {
        QMetaObject::invokeMethod(
            receiver_.data(),
            HandOff([state = state_, message = std::move(message), sentAt = QVLogInfo::timeNow()] {
                Listener listener;
                {
                    std::lock_guard inner(state->mutex);
                    if (state->closed) return;
                    // Copied under the lock and called outside it, so the listener may itself send
                    // on this port or close it.
                    listener = state->listener;
                }
                if (listener) listener(message, sentAt);
            }),
            Qt::QueuedConnection);
    });
    return true;
}

void QueuedMessagePort::close() {
    std::lock_guard lock(state_->mutex);
    state_->closed = true;
    state_->listener = nullptr;
}

bool QueuedMessagePort::isClosed() const {
    std::lock_guard lock(state_->mutex);
    return state_->closed;
}

WorkerThread& WorkerThread::instance() {
    static WorkerThread worker;
    return worker;
}

WorkerThread::~WorkerThread() {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) return;
    if (busy_) {
        thread_.detach();
        return;
    }
    stop_ = true;
    lock.unlock();
    wake_.notify_all();
    thread_.join();
}

void WorkerThread::run(WorkerCallback callback, std::shared_ptr<WorkerParameters> parameters,
                       QObject* receiver, std::function<void(std::exception_ptr)> done) {
    QPointer<QObject> target(receiver);
    std::lock_guard lock(mutex_);
    tasks_.push_back([callback = std::move(callback), parameters = std::move(parameters), target,
                      done = std::move(done)] {
        // An exception cannot leave the thread, so it travels to done as a pointer. If the
        // receiver is gone, done is not called.
        std::exception_ptr failure;
        try {
            callback(parameters);
        } catch (...) {
            failure = std::current_exception();
        }
        if (target) {
            HandOffLock::post([&] {
                QMetaObject::invokeMethod(target.data(),
                                          HandOff([done, failure] { done(failure); }),
                                          Qt::QueuedConnection);
            });
        }
    });
    // The thread starts with the first task, and again after a shutdown(), whose join leaves
    // thread_ not joinable.
    if (!thread_.joinable()) {
        stop_ = false;
        thread_ = std::thread([this] { loop(); });
    }
    wake_.notify_all();
}

void WorkerThread::loop() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
        // A stop is honoured once the queue is empty, so waiting tasks still run.
        if (stop_ && tasks_.empty()) return;
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        busy_ = true;
        lock.unlock();
        task();
        lock.lock();
        busy_ = false;
    }
}

bool WorkerThread::busy() const {
    std::lock_guard lock(mutex_);
    return busy_ || !tasks_.empty();
}

bool WorkerThread::started() const {
    std::lock_guard lock(mutex_);
    return thread_.joinable();
}

void WorkerThread::shutdown() {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) return;
    if (busy_ || !tasks_.empty()) return;
    stop_ = true;
    // Released before the join, because loop() needs the lock to see stop_.
    lock.unlock();
    wake_.notify_all();
    thread_.join();
}
