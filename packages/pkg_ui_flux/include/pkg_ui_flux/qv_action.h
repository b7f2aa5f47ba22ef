#pragma once

// A typed signal any number of listeners follow. Calling the action runs
// every listener with the payload, each as its own task on the event loop
// after the current one (so no listener runs during the call itself), in
// the order they were added. The returned future finishes when all have
// run; when some threw, it fails with the first of those errors, after all
// have run. Listeners added after a call are not run for that call, and a
// listener cancelled (or whose action is gone) before its turn is skipped,
// so an owner that cancels on destruction is never called afterwards.
//
//   QVAction<QVLogInfo> add;
//   auto sub = add.listen([](const QVLogInfo& info) { ... });
//   add(info);
//   sub.cancel();
//
// QVAction<> (void payload) has listeners without arguments.

#include <pkg_ui_flux/qv_action_subscription.h>
#include <pkg_ui_flux/qv_microtask.h>

#include <QFuture>
#include <QPromise>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace qv_flux_detail {

// Tracks one call: finishes the promise once every listener has run.
class CallTracker {
public:
    explicit CallTracker(std::size_t count) : remaining_(count) { promise_.start(); }

    QFuture<void> future() { return promise_.future(); }

    void ran(std::exception_ptr error) {
        if (error && !firstError_) firstError_ = error;
        if (--remaining_ == 0) finish();
    }

    void finish() {
        if (firstError_) promise_.setException(firstError_);
        promise_.finish();
    }

private:
    QPromise<void> promise_;
    std::size_t remaining_;
    std::exception_ptr firstError_;
};

template <class Fn>
class ListenerList {
public:
    std::uint64_t add(Fn fn) {
        const auto id = nextId_++;
        entries_.emplace_back(id, std::make_shared<const Fn>(std::move(fn)));
        return id;
    }
    void remove(std::uint64_t id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->first == id) {
                entries_.erase(it);
                return;
            }
        }
    }
    std::vector<std::weak_ptr<const Fn>> snapshot() const {
        std::vector<std::weak_ptr<const Fn>> out;
        out.reserve(entries_.size());
        for (const auto& e : entries_) out.push_back(e.second);
        return out;
    }
    std::size_t size() const { return entries_.size(); }

private:
    std::uint64_t nextId_ = 1;
    std::vector<std::pair<std::uint64_t, std::shared_ptr<const Fn>>> entries_;
};

template <class Fn, class Invoke>
QFuture<void> callAll(const ListenerList<Fn>& listeners, Invoke invoke) {
    auto snapshot = listeners.snapshot();
    auto tracker = std::make_shared<CallTracker>(snapshot.size());
    auto future = tracker->future();
    if (snapshot.empty()) {
        tracker->finish();
        return future;
    }
    for (auto& listener : snapshot) {
        qvPostMicrotask([tracker, weak = std::move(listener), invoke] {
            std::exception_ptr error;
            try {
                if (auto listener = weak.lock()) invoke(*listener);
            } catch (...) {
                error = std::current_exception();
            }
            tracker->ran(error);
        });
    }
    return future;
}

template <class Fn>
QVActionSubscription subscribe(const std::shared_ptr<ListenerList<Fn>>& list, Fn fn) {
    const auto id = list->add(std::move(fn));
    std::weak_ptr<ListenerList<Fn>> weak = list;
    return QVActionSubscription([weak, id] {
        if (auto l = weak.lock()) l->remove(id);
    });
}

}  // namespace qv_flux_detail

template <class T = void>
class QVAction {
public:
    using Listener = std::function<void(const T&)>;

    QVActionSubscription listen(Listener listener) {
        return qv_flux_detail::subscribe(listeners_, std::move(listener));
    }

    QFuture<void> call(T payload) {
        auto shared = std::make_shared<const T>(std::move(payload));
        return qv_flux_detail::callAll(*listeners_, [shared](const Listener& l) { l(*shared); });
    }
    QFuture<void> operator()(T payload) { return call(std::move(payload)); }

    std::size_t listenerCount() const { return listeners_->size(); }

private:
    std::shared_ptr<qv_flux_detail::ListenerList<Listener>> listeners_ =
        std::make_shared<qv_flux_detail::ListenerList<Listener>>();
};

template <>
class QVAction<void> {
public:
    using Listener = std::function<void()>;

    QVActionSubscription listen(Listener listener) {
        return qv_flux_detail::subscribe(listeners_, std::move(listener));
    }

    QFuture<void> call() {
        return qv_flux_detail::callAll(*listeners_, [](const Listener& l) { l(); });
    }
    QFuture<void> operator()() { return call(); }

    std::size_t listenerCount() const { return listeners_->size(); }

private:
    std::shared_ptr<qv_flux_detail::ListenerList<Listener>> listeners_ =
        std::make_shared<qv_flux_detail::ListenerList<Listener>>();
};
