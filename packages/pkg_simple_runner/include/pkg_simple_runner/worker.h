#pragma once

#include <QObject>
#include <QPointer>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "pkg_simple_runner/worker_protocol.h"

class FormParametersProvider;
class QWidget;

// The application's two hooks: the run on the worker and the parameters built on the
// window side when a run starts.
struct Worker {
    using ParametersCallback = std::function<std::shared_ptr<WorkerParameters>(
        QWidget* context, FormParametersProvider& form, std::shared_ptr<WorkerParameters> base)>;
    WorkerCallback workerCallback;
    ParametersCallback workerParametersCallback;
};

// The receiving end of a run on the window side: every message sent (from any thread)
// reaches the listener on the receiver's thread, in the order sent, until closed. Each
// comes with the time text of its sending, so the entries made of it keep the clock of
// the entries made where they were sent.
class QueuedMessagePort final : public MessagePort {
public:
    using Listener = std::function<void(const WorkerMessage&, const std::string& sentAt)>;
    QueuedMessagePort(QObject* receiver, Listener listener);

    bool send(WorkerMessage message) override;
    void close();
    bool isClosed() const;

private:
    struct State {
        std::mutex mutex;
        bool closed = false;
        Listener listener;
    };
    QPointer<QObject> receiver_;
    std::shared_ptr<State> state_;
};

// The one long-lived worker thread, created on the first run and reused by every later
// one. Runs are executed one after the other.
class WorkerThread {
public:
    static WorkerThread& instance();

    // Runs `callback(parameters)` on the worker; `done` then runs on the receiver's thread
    // with the failure (or null), after everything the run posted to that thread before.
    void run(WorkerCallback callback, std::shared_ptr<WorkerParameters> parameters,
             QObject* receiver, std::function<void(std::exception_ptr)> done);

    bool busy() const;
    bool started() const;
    // Ends the thread when idle (joins it); a thread still busy is left to the process end.
    void shutdown();

    ~WorkerThread();

private:
    WorkerThread() = default;
    void loop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    std::thread thread_;
    bool stop_ = false;
    bool busy_ = false;
};
