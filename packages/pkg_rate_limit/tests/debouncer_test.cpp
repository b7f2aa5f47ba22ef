/*
 * Checks the debouncer, the throttle built from it and the stream controller that feeds them. The
 * timing tests push events into a controller by hand, bind its stream through the limiter and let
 * a Recorder write each arrival as text with the fake clock's time, so one comparison covers
 * value, order and moment. Fake timers fire only inside advanceTo, which makes the expected times
 * exact. One test uses real Qt timers instead and has to turn the event loop itself.
 */
#include <gtest/gtest.h>
#include <pkg_rate_limit/qv_debouncer.h>
#include <pkg_rate_limit/qv_stream.h>
#include <pkg_rate_limit/qv_throttler.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <stdexcept>
#include <string>
#include <vector>

#include <pkg_rate_limit/testing/fake_scheduler.h>

using namespace std::chrono_literals;

namespace {

// What arrived on the output, each with the fake clock's time.
struct Recorder {
    std::vector<std::string> events;
    // The callbacks keep `this` and a reference to the clock, so both must outlive the
    // subscription; the tests declare the subscription after them, so it is destroyed first.
    QVStreamListener<std::string> listener(FakeScheduler& clock, bool cancelOnError = false) {
        QVStreamListener<std::string> l;
        l.onData = [this, &clock](const std::string& e) {
            events.push_back(e + " " + std::to_string(clock.now()));
        };
        l.onError = [this, &clock](std::exception_ptr e) {
            try {
                // An exception_ptr gives no access to its text, so it is rethrown to reach what().
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                events.push_back(std::string("error ") + x.what() + " " +
                                 std::to_string(clock.now()));
            }
        };
        l.onDone = [this, &clock] { events.push_back("done " + std::to_string(clock.now())); };
        l.cancelOnError = cancelOnError;
        return l;
    }
};

// Steps are listed in ascending time: advanceTo never moves the clock back, so an earlier `at`
// would be played at the current time.
struct Step {
    long long at;
    std::string event;  // "done" closes the input
};

std::vector<std::string> play(const std::vector<Step>& steps) {
    auto clock = std::make_shared<FakeScheduler>();
    QVThrottler<std::string> throttler(100ms, clock);
    auto input = QVStreamController<std::string>::create();
    Recorder out;
    // Kept in a variable until the end, because dropping the subscription cancels it.
    auto subscription = throttler.bind(input->stream())->listen(out.listener(*clock));
    for (const auto& step : steps) {
        // The clock moves before the event goes in, so a timer due at exactly `at` fires first.
        // With A at 0, B at 10 and C at 100, B leaves at 100 and C follows in the same
        // millisecond.
        clock->advanceTo(step.at);
        if (step.event == "done") {
            input->close();
        } else {
            input->add(step.event);
        }
    }
    // Far beyond the last step of the table, so held events and a delayed close come out before
    // the check that no timer is left.
    clock->advanceTo(10000);
    EXPECT_EQ(clock->pending(), 0u);
    return out.events;
}

}  // namespace

TEST(QVThrottler, FollowsTheTimingTable) {
    struct Case {
        std::vector<Step> input;
        std::vector<std::string> output;
    };
    // Row four traced: A passes at 0 and starts a wait to 100, where the held B leaves. C at 130
    // finds no wait running, passes at once and starts one to 230, where D leaves. The "done" rows
    // expect a close during a wait to arrive when that wait ends, even with nothing held, and a
    // close after it at once.
    const std::vector<Case> cases = {
        {{{0, "A"}}, {"A 0"}},
        {{{0, "A"}, {30, "B"}, {60, "C"}}, {"A 0", "C 100"}},
        {{{0, "A"}, {30, "B"}, {150, "C"}}, {"A 0", "B 100", "C 150"}},
        {{{0, "A"}, {30, "B"}, {130, "C"}, {180, "D"}}, {"A 0", "B 100", "C 130", "D 230"}},
        {{{0, "A"}, {30, "B"}, {50, "done"}}, {"A 0", "B 100", "done 100"}},
        {{{0, "A"}, {50, "done"}}, {"A 0", "done 100"}},
        {{{0, "A"}, {150, "done"}}, {"A 0", "done 150"}},
        // A steady stream does not push the wait back.
        {{{0, "A"}, {40, "B"}, {80, "C"}, {120, "D"}, {160, "E"}, {200, "F"}},
         {"A 0", "C 100", "D 120", "F 220"}},
        // Right after a timer's end passed a held event, a new one passes at once.
        {{{0, "A"}, {10, "B"}, {100, "C"}}, {"A 0", "B 100", "C 100"}},
    };
    for (const auto& c : cases) EXPECT_EQ(play(c.input), c.output);
}

TEST(QVThrottler, IsADebouncerWithBothSwitchesOn) {
    // Uses the default Qt scheduler, but no event is sent, so no event loop is needed.
    QVThrottler<int> throttler(100ms);
    EXPECT_EQ(throttler.debouncer.wait(), 100ms);
    EXPECT_EQ(throttler.debouncer.maxWait(), 100ms);
    EXPECT_TRUE(throttler.debouncer.leading());
    EXPECT_TRUE(throttler.debouncer.trailing());
}

TEST(QVDebouncer, NothingHappensUntilTheOutputIsListenedTo) {
    auto clock = std::make_shared<FakeScheduler>();
    QVDebouncer<std::string> debouncer(100ms, 100ms, true, true, clock);
    int listens = 0;
    typename QVStreamController<std::string>::Hooks hooks;
    hooks.onListen = [&] { ++listens; };
    auto input = QVStreamController<std::string>::create(hooks);
    auto output = debouncer.bind(input->stream());
    // bind alone must not subscribe to the input; only listening to the output does.
    EXPECT_EQ(listens, 0);
    Recorder out;
    auto subscription = output->listen(out.listener(*clock));
    EXPECT_EQ(listens, 1);
}

TEST(QVDebouncer, PausingTheOutputPausesTheInputButNotTheTimer) {
    auto clock = std::make_shared<FakeScheduler>();
    QVThrottler<std::string> throttler(100ms, clock);
    std::vector<std::string> inputCalls;
    typename QVStreamController<std::string>::Hooks hooks;
    hooks.onPause = [&] { inputCalls.push_back("pause"); };
    hooks.onResume = [&] { inputCalls.push_back("resume"); };
    auto input = QVStreamController<std::string>::create(hooks);
    Recorder out;
    auto subscription = throttler.bind(input->stream())->listen(out.listener(*clock));
    input->add("A");
    clock->advanceTo(30);
    input->add("B");
    subscription->pause();
    EXPECT_TRUE(subscription->isPaused());
    clock->advanceTo(150);  // the timer ends while paused and passes B into the output
    EXPECT_EQ(out.events, std::vector<std::string>{"A 0"});
    subscription->resume();
    // B is stamped 150, not 100: the Recorder notes the time of delivery, and the paused output
    // kept B until resume, when the clock stood at 150.
    EXPECT_EQ(out.events, (std::vector<std::string>{"A 0", "B 150"}));
    EXPECT_EQ(inputCalls, (std::vector<std::string>{"pause", "resume"}));
}

TEST(QVDebouncer, CancellingDropsTheHeldEventAndTheInputSubscription) {
    auto clock = std::make_shared<FakeScheduler>();
    QVThrottler<std::string> throttler(100ms, clock);
    int cancels = 0;
    typename QVStreamController<std::string>::Hooks hooks;
    hooks.onCancel = [&] { ++cancels; };
    auto input = QVStreamController<std::string>::create(hooks);
    Recorder out;
    auto subscription = throttler.bind(input->stream())->listen(out.listener(*clock));
    input->add("A");
    input->add("B");
    subscription->cancel();
    // Cancelling a second time must do nothing, so the input's hook still counts one.
    subscription->cancel();
    EXPECT_EQ(cancels, 1);
    // Checked before the clock moves: the timer started by A must be gone at the cancel itself,
    // not merely fire without effect at 100.
    EXPECT_EQ(clock->pending(), 0u);
    clock->advanceTo(500);
    EXPECT_EQ(out.events, std::vector<std::string>{"A 0"});

    // Dropping the handle cancels as well.
    auto input2 = QVStreamController<std::string>::create(hooks);
    throttler.bind(input2->stream())->listen(out.listener(*clock)).reset();
    // Both inputs report to the same counter, so the second cancellation takes it from 1 to 2.
    EXPECT_EQ(cancels, 2);
}

// The error arrives at 20, ahead of the held B and without ending the wait. If the listener stays,
// C replaces B and leaves at 100, and the close at 500 passes at once. With cancelOnError the
// error is the last thing heard: B, C and the close are dropped, and the timer with them.
TEST(QVDebouncer, ErrorsPassAtOnce) {
    for (const bool cancelOnError : {false, true}) {
        auto clock = std::make_shared<FakeScheduler>();
        QVThrottler<std::string> throttler(100ms, clock);
        auto input = QVStreamController<std::string>::create();
        Recorder out;
        auto subscription =
            throttler.bind(input->stream())->listen(out.listener(*clock, cancelOnError));
        input->add("A");
        clock->advanceTo(20);
        input->add("B");
        input->addError(std::make_exception_ptr(std::runtime_error("bad")));
        input->add("C");
        clock->advanceTo(500);
        input->close();
        if (cancelOnError) {
            EXPECT_EQ(out.events, (std::vector<std::string>{"A 0", "error bad 20"}));
        } else {
            EXPECT_EQ(out.events,
                      (std::vector<std::string>{"A 0", "error bad 20", "C 100", "done 500"}));
        }
        EXPECT_EQ(clock->pending(), 0u);
    }
}

// Two inputs go through one throttler. B1 passes at 0 although A1 has already started a wait; with
// shared state it would be held and would push out A2.
TEST(QVDebouncer, EachListenHasItsOwnState) {
    auto clock = std::make_shared<FakeScheduler>();
    QVThrottler<std::string> throttler(100ms, clock);
    auto first = QVStreamController<std::string>::create();
    auto second = QVStreamController<std::string>::create();
    Recorder a, b;
    auto subA = throttler.bind(first->stream())->listen(a.listener(*clock));
    auto subB = throttler.bind(second->stream())->listen(b.listener(*clock));
    first->add("A1");
    first->add("A2");
    second->add("B1");
    clock->advanceTo(200);
    EXPECT_EQ(a.events, (std::vector<std::string>{"A1 0", "A2 100"}));
    EXPECT_EQ(b.events, (std::vector<std::string>{"B1 0"}));
}

// With trailing only, A is held at 0, replaced by B at 30, and B leaves at 100. With leading only,
// A passes at 0 and B is dropped, so nothing follows at 100.
TEST(QVDebouncer, SwitchesOffHoldOrDropEvents) {
    auto clock = std::make_shared<FakeScheduler>();
    QVDebouncer<std::string> trailingOnly(100ms, 100ms, false, true, clock);
    QVDebouncer<std::string> leadingOnly(100ms, 100ms, true, false, clock);
    auto in1 = QVStreamController<std::string>::create();
    auto in2 = QVStreamController<std::string>::create();
    Recorder t, l;
    auto s1 = trailingOnly.bind(in1->stream())->listen(t.listener(*clock));
    auto s2 = leadingOnly.bind(in2->stream())->listen(l.listener(*clock));
    for (auto* in : {in1.get(), in2.get()}) {
        in->add("A");
    }
    clock->advanceTo(30);
    for (auto* in : {in1.get(), in2.get()}) in->add("B");
    clock->advanceTo(300);
    EXPECT_EQ(t.events, std::vector<std::string>{"B 100"});
    EXPECT_EQ(l.events, std::vector<std::string>{"A 0"});
}

TEST(QVStreamController, BuffersUntilListenedAndAllowsOneListener) {
    auto controller = QVStreamController<int>::create();
    controller->add(1);
    controller->add(2);
    std::vector<int> seen;
    QVStreamListener<int> l;
    l.onData = [&](const int& v) { seen.push_back(v); };
    auto stream = controller->stream();
    auto sub = stream->listen(l);
    // The buffered values arrive in order before listen returns; 3 is then delivered within add.
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    controller->add(3);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_THROW(stream->listen(l), std::logic_error);
}

TEST(QVThrottler, RunsOnQtTimersByDefault) {
    QVThrottler<int> throttler(20ms);
    auto input = QVStreamController<int>::create();
    std::vector<int> seen;
    bool done = false;
    QVStreamListener<int> l;
    l.onData = [&](const int& v) { seen.push_back(v); };
    l.onDone = [&] { done = true; };
    auto sub = throttler.bind(input->stream())->listen(l);
    input->add(1);
    input->add(2);
    input->close();
    // No event loop has run yet, so 1 must have passed directly from add, while 2 and the close
    // wait for the timer.
    EXPECT_EQ(seen, std::vector<int>{1});
    QElapsedTimer elapsed;
    elapsed.start();
    // The limit of 10000 ms turns a timer that never fires into a failed check instead of an
    // endless loop.
    while (!done && elapsed.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(done);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}
