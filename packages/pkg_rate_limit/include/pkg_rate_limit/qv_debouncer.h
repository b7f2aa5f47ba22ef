#pragma once

// Lets the first event of a burst through at once and holds back the rest
// until the wait has passed; then the latest held event follows. The wait
// timer is not restarted by later events, so a steady stream still gets one
// event through per wait. Each listen on the output has its own state and
// its own subscription to the input.
//
//   wait 100 ms, input A 0, B 30, C 130, D 180  ->  output A 0, B 100, C 130, D 230
//
// With `leading` off the first event of a burst is held like the others;
// with `trailing` off a held event is dropped when the wait ends. `maxWait`
// is the longest an event is held; since the timer never restarts, that is
// `wait` itself whenever maxWait is not shorter.

#include <pkg_rate_limit/qv_stream.h>
#include <pkg_rate_limit/qv_timer_scheduler.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

template <class T>
class QVDebouncer : public QVStreamTransformer<T> {
public:
    QVDebouncer(std::chrono::milliseconds wait, std::chrono::milliseconds maxWait, bool leading,
                bool trailing, std::shared_ptr<QVTimerScheduler> scheduler = QVTimerScheduler::qt())
        : wait_(wait),
          maxWait_(maxWait),
          leading_(leading),
          trailing_(trailing),
          scheduler_(std::move(scheduler)) {}

    std::chrono::milliseconds wait() const { return wait_; }
    std::chrono::milliseconds maxWait() const { return maxWait_; }
    bool leading() const { return leading_; }
    bool trailing() const { return trailing_; }

    std::shared_ptr<QVStream<T>> bind(std::shared_ptr<QVStream<T>> input) override {
        return std::make_shared<Bound>(std::move(input), *this);
    }

private:
    struct Settings {
        std::chrono::milliseconds wait;
        bool leading, trailing;
        std::shared_ptr<QVTimerScheduler> scheduler;
    };

    // Per output subscription.
    struct State : std::enable_shared_from_this<State> {
        Settings settings;
        std::shared_ptr<QVStream<T>> input;
        std::shared_ptr<QVStreamController<T>> output;
        std::shared_ptr<QVStreamSubscription> inputSubscription;
        std::unique_ptr<QVTimerHandle> timer;
        std::optional<T> held;
        bool done = false;

        void cancelTimers() { timer.reset(); }

        void startTimer() {
            std::weak_ptr<State> weak = this->shared_from_this();
            timer = settings.scheduler->singleShot(settings.wait, [weak] {
                if (auto self = weak.lock()) self->afterWait();
            });
        }

        void onData(const T& event) {
            held = event;
            if (timer) return;  // waiting: the timer's end passes the latest event
            if (settings.leading) {
                auto value = std::move(*held);
                held.reset();
                startTimer();
                output->add(value);
            } else {
                startTimer();
            }
        }

        void afterWait() {
            auto self = this->shared_from_this();
            std::optional<T> pass = std::move(held);
            held.reset();
            cancelTimers();
            if (pass && settings.trailing) output->add(*pass);
            if (done) finish();
        }

        void onError(std::exception_ptr error, bool cancelOnError) {
            if (cancelOnError) {
                cancelTimers();
                held.reset();
                inputSubscription.reset();
                output->addError(error);
                output->close();
            } else {
                output->addError(error);
            }
        }

        void onDone() {
            done = true;
            if (!timer) finish();
        }

        void finish() {
            cancelTimers();
            inputSubscription.reset();
            output->close();
        }
    };

    class Bound : public QVStream<T> {
    public:
        Bound(std::shared_ptr<QVStream<T>> input, const QVDebouncer& d)
            : input_(std::move(input)), settings_{d.wait_, d.leading_, d.trailing_, d.scheduler_} {}

        std::shared_ptr<QVStreamSubscription> listen(QVStreamListener<T> listener) override {
            auto state = std::make_shared<State>();
            state->settings = settings_;
            state->input = input_;
            const bool cancelOnError = listener.cancelOnError;
            // The hooks own the state until the output subscription ends.
            typename QVStreamController<T>::Hooks hooks;
            hooks.onListen = [state, cancelOnError] {
                std::weak_ptr<State> weak = state;
                QVStreamListener<T> in;
                in.onData = [weak](const T& e) {
                    if (auto s = weak.lock()) s->onData(e);
                };
                in.onError = [weak, cancelOnError](std::exception_ptr e) {
                    if (auto s = weak.lock()) s->onError(e, cancelOnError);
                };
                in.onDone = [weak] {
                    if (auto s = weak.lock()) s->onDone();
                };
                in.cancelOnError = cancelOnError;
                state->inputSubscription = state->input->listen(std::move(in));
            };
            hooks.onPause = [state] {
                if (state->inputSubscription) state->inputSubscription->pause();
            };
            hooks.onResume = [state] {
                if (state->inputSubscription) state->inputSubscription->resume();
            };
            hooks.onCancel = [state] {
                state->cancelTimers();
                state->held.reset();
                if (auto sub = std::move(state->inputSubscription)) sub->cancel();
            };
            state->output = QVStreamController<T>::create(std::move(hooks));
            auto output = state->output;
            return output->stream()->listen(std::move(listener));
        }

    private:
        std::shared_ptr<QVStream<T>> input_;
        Settings settings_;
    };

    std::chrono::milliseconds wait_;
    std::chrono::milliseconds maxWait_;
    bool leading_;
    bool trailing_;
    std::shared_ptr<QVTimerScheduler> scheduler_;
};
