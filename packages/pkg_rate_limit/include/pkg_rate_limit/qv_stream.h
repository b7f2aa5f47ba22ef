#pragma once

// A small push-stream model for the window side: a stream is listened to
// with data, error and done handlers and answers a subscription that can be
// paused, resumed and cancelled. Subscriptions are owning handles: dropping
// the last handle cancels the subscription.
//
// QVStreamController is the source end: add / addError / close deliver
// synchronously to the one listener; while the listener is paused, or before
// anybody listens, events wait in order and are delivered on resume.

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>

class QVStreamSubscription {
public:
    virtual ~QVStreamSubscription() = default;
    // Pauses nest: each pause needs its own resume.
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Stops delivery for good; a second cancel does nothing.
    virtual void cancel() = 0;
    virtual bool isPaused() const = 0;
};

template <class T>
struct QVStreamListener {
    std::function<void(const T&)> onData;
    std::function<void(std::exception_ptr)> onError;
    std::function<void()> onDone;
    // The first error ends the subscription after it has been delivered.
    bool cancelOnError = false;
};

template <class T>
class QVStream {
public:
    virtual ~QVStream() = default;
    virtual std::shared_ptr<QVStreamSubscription> listen(QVStreamListener<T> listener) = 0;
};

template <class T>
class QVStreamTransformer {
public:
    virtual ~QVStreamTransformer() = default;
    virtual std::shared_ptr<QVStream<T>> bind(std::shared_ptr<QVStream<T>> input) = 0;
};

template <class T>
class QVStreamController : public std::enable_shared_from_this<QVStreamController<T>> {
public:
    struct Hooks {
        std::function<void()> onListen, onPause, onResume, onCancel;
    };

    static std::shared_ptr<QVStreamController> create(Hooks hooks = {}) {
        return std::shared_ptr<QVStreamController>(new QVStreamController(std::move(hooks)));
    }

    // The single-subscription stream of this controller.
    std::shared_ptr<QVStream<T>> stream() {
        return std::make_shared<Stream>(this->shared_from_this());
    }

    void add(const T& value) { push(Event{Kind::data, std::make_shared<const T>(value), nullptr}); }
    void addError(std::exception_ptr error) { push(Event{Kind::error, nullptr, std::move(error)}); }
    void close() {
        if (closed_) return;
        closed_ = true;
        push(Event{Kind::done, nullptr, nullptr});
    }

    bool isClosed() const { return closed_; }
    bool hasListener() const { return state_ == State::listening; }
    bool isPaused() const { return pauseCount_ > 0; }

private:
    enum class Kind { data, error, done };
    struct Event {
        Kind kind;
        std::shared_ptr<const T> value;
        std::exception_ptr error;
    };
    enum class State { waiting, listening, ended };

    class Subscription : public QVStreamSubscription {
    public:
        explicit Subscription(std::shared_ptr<QVStreamController> c) : controller_(std::move(c)) {}
        ~Subscription() override { cancel(); }
        void pause() override {
            if (controller_) controller_->pauseListener();
        }
        void resume() override {
            if (controller_) controller_->resumeListener();
        }
        void cancel() override {
            if (auto c = std::move(controller_)) c->cancelListener();
        }
        bool isPaused() const override { return controller_ && controller_->isPaused(); }

    private:
        std::shared_ptr<QVStreamController> controller_;
    };

    class Stream : public QVStream<T> {
    public:
        explicit Stream(std::shared_ptr<QVStreamController> c) : controller_(std::move(c)) {}
        std::shared_ptr<QVStreamSubscription> listen(QVStreamListener<T> listener) override {
            return controller_->listenOnce(std::move(listener));
        }

    private:
        std::shared_ptr<QVStreamController> controller_;
    };

    explicit QVStreamController(Hooks hooks) : hooks_(std::move(hooks)) {}

    std::shared_ptr<QVStreamSubscription> listenOnce(QVStreamListener<T> listener) {
        if (state_ != State::waiting)
            throw std::logic_error("Stream has already been listened to.");
        state_ = State::listening;
        listener_ = std::move(listener);
        auto subscription = std::make_shared<Subscription>(this->shared_from_this());
        // Keep ourselves alive while a hook or a handler may drop the last
        // outside reference.
        auto self = this->shared_from_this();
        if (hooks_.onListen) hooks_.onListen();
        flush();
        return subscription;
    }

    void push(Event event) {
        if (state_ == State::ended) return;
        pending_.push_back(std::move(event));
        flush();
    }

    void flush() {
        if (delivering_) return;  // a handler added an event; the loop below takes it
        auto self = this->shared_from_this();
        delivering_ = true;
        while (state_ == State::listening && pauseCount_ == 0 && !pending_.empty()) {
            Event event = std::move(pending_.front());
            pending_.pop_front();
            deliver(event);
        }
        delivering_ = false;
    }

    void deliver(const Event& event) {
        if (event.kind == Kind::data) {
            if (listener_.onData) listener_.onData(*event.value);
        } else if (event.kind == Kind::error) {
            const bool stop = listener_.cancelOnError;
            auto onError = listener_.onError;
            if (stop) end(true);
            if (onError) onError(event.error);
        } else {
            auto onDone = listener_.onDone;
            end(false);
            if (onDone) onDone();
        }
    }

    // The subscription is over: forget the listener and the hooks (which may
    // hold the producer's state) so nothing keeps the other alive.
    void end(bool callCancelHook) {
        state_ = State::ended;
        pending_.clear();
        Hooks hooks = std::move(hooks_);
        hooks_ = {};
        listener_ = {};
        if (callCancelHook && hooks.onCancel) hooks.onCancel();
    }

    void pauseListener() {
        if (state_ != State::listening) return;
        if (pauseCount_++ == 0 && hooks_.onPause) hooks_.onPause();
    }

    void resumeListener() {
        if (state_ != State::listening || pauseCount_ == 0) return;
        if (--pauseCount_ == 0) {
            if (hooks_.onResume) hooks_.onResume();
            flush();
        }
    }

    void cancelListener() {
        if (state_ == State::ended) return;
        auto self = this->shared_from_this();
        end(true);
    }

    Hooks hooks_;
    QVStreamListener<T> listener_;
    std::deque<Event> pending_;
    State state_ = State::waiting;
    int pauseCount_ = 0;
    bool closed_ = false;
    bool delivering_ = false;
};
