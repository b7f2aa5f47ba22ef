/*
 * Checks when, and to whom, QVAction calls and QVStore changes are delivered. Calls and triggers
 * with listeners only queue work, so the tests typically act first, then drain the queue with
 * runPostedTasks() and compare what the listeners recorded. Store subscriptions stay in named
 * locals, since a stream subscription cancels itself when its last reference goes.
 */
#include <gtest/gtest.h>
#include <pkg_rate_limit/qv_throttler.h>
#include <pkg_rate_limit/testing/fake_scheduler.h>
#include <pkg_ui_flux/qv_action.h>
#include <pkg_ui_flux/qv_store.h>
#include <qv_testing/posted_tasks.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <stdexcept>
#include <string>
#include <vector>

using namespace std::chrono_literals;

TEST(QVAction, ListenersRunAfterTheCallInOrder) {
    QVAction<std::string> action;
    std::vector<std::string> log;
    auto a = action.listen([&](const std::string& p) { log.push_back("a:" + p); });
    auto b = action.listen([&](const std::string& p) { log.push_back("b:" + p); });
    auto future = action("x");
    // Written between the call and the queue run, so its place at the front of the log proves that
    // no listener ran inside the call.
    log.push_back("after call");
    EXPECT_FALSE(future.isFinished());
    runPostedTasks();
    EXPECT_EQ(log, (std::vector<std::string>{"after call", "a:x", "b:x"}));
    EXPECT_TRUE(future.isFinished());
}

TEST(QVAction, WithoutListenersTheCallIsDoneAtOnce) {
    QVAction<> action;
    EXPECT_TRUE(action().isFinished());
}

TEST(QVAction, AListenerAddedDuringACallWaitsForTheNextCall) {
    QVAction<int> action;
    std::vector<int> late;
    // Without this listener the call would finish at once with nothing queued, and the test would
    // not show that a pending call ignores newcomers.
    auto first = action.listen([](const int&) {});
    auto future = action(1);
    auto added = action.listen([&](const int& v) { late.push_back(v); });
    runPostedTasks();
    EXPECT_TRUE(late.empty());
    action(2);
    runPostedTasks();
    EXPECT_EQ(late, std::vector<int>{2});
}

TEST(QVAction, CancellingOneOfTwoSubscriptionsOfOneFunctionLeavesOne) {
    QVAction<> action;
    int runs = 0;
    // Both subscriptions come from one function object, so a single run shows that cancelling goes
    // by subscription and not by comparing functions.
    const std::function<void()> f = [&] { ++runs; };
    auto s1 = action.listen(f);
    auto s2 = action.listen(f);
    s1.cancel();
    s1.cancel();  // harmless
    action();
    runPostedTasks();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(action.listenerCount(), 1u);
}

TEST(QVAction, AThrowingListenerDoesNotStopTheOthers) {
    QVAction<int> action;
    std::vector<std::string> log;
    auto a = action.listen([&](const int&) {
        log.push_back("a");
        throw std::runtime_error("first");
    });
    auto b = action.listen([&](const int&) {
        log.push_back("b");
        throw std::runtime_error("second");
    });
    auto c = action.listen([&](const int&) { log.push_back("c"); });
    auto future = action(1);
    runPostedTasks();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_TRUE(future.isFinished());
    try {
        // Waiting on the future rethrows the listener's exception; of the two thrown, the earlier
        // one is kept.
        future.waitForFinished();
        FAIL() << "the call should fail";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "first");
    }
}

TEST(QVAction, SubscriptionOutlivingItsActionIsHarmless) {
    QVActionSubscription sub;
    {
        QVAction<int> action;
        sub = action.listen([](const int&) {});
        action(1);  // its queued run finds the action gone
    }
    sub.cancel();
    runPostedTasks();
}

TEST(QVAction, AListenerCancelledBeforeItsTurnIsSkipped) {
    QVAction<int> action;
    std::vector<int> seen;
    auto kept = action.listen([&](const int& v) { seen.push_back(v); });
    // Records the negated value, so a run after cancelling would show up as -1 beside the 1.
    auto gone = action.listen([&](const int& v) { seen.push_back(-v); });
    auto future = action(1);
    gone.cancel();
    runPostedTasks();
    EXPECT_EQ(seen, std::vector<int>{1});
    EXPECT_TRUE(future.isFinished());
}

TEST(QVStore, TriggerAnnouncesTheStoreOnALaterTurn) {
    QVStore store;
    std::vector<QVStore*> seenA, seenB;
    QVStreamListener<QVStore*> la, lb;
    la.onData = [&](QVStore* const& s) { seenA.push_back(s); };
    lb.onData = [&](QVStore* const& s) { seenB.push_back(s); };
    auto subA = store.changes()->listen(la);
    auto subB = store.changes()->listen(lb);
    store.trigger();
    EXPECT_TRUE(seenA.empty());
    runPostedTasks();
    EXPECT_EQ(seenA, std::vector<QVStore*>{&store});
    EXPECT_EQ(seenB, std::vector<QVStore*>{&store});
    // With B cancelled, the second trigger raises only A's count: 2 against 1.
    subB->cancel();
    store.trigger();
    runPostedTasks();
    EXPECT_EQ(seenA.size(), 2u);
    EXPECT_EQ(seenB.size(), 1u);
}

TEST(QVStore, ChangesWithoutListenersAreDropped) {
    QVStore store;
    for (int i = 0; i < 3; ++i) store.trigger();
    runPostedTasks();
    int seen = 0;
    QVStreamListener<QVStore*> l;
    l.onData = [&](QVStore* const&) { ++seen; };
    // Listening only after the queue has run shows that the three earlier changes were not stored
    // for a later listener.
    auto sub = store.changes()->listen(l);
    runPostedTasks();
    EXPECT_EQ(seen, 0);
}

TEST(QVStore, ChangesPassThroughTheTransformer) {
    auto clock = std::make_shared<FakeScheduler>();
    QVStore store(std::make_shared<QVThrottler<QVStore*>>(100ms, clock));
    std::vector<long long> at;
    QVStreamListener<QVStore*> l;
    l.onData = [&](QVStore* const&) { at.push_back(clock->now()); };
    auto sub = store.changes()->listen(l);
    // At time 0 one of these five changes passes at once; the other four and the one at 40
    // collapse into a single event when the 100 ms window closes, giving 0 and 100.
    for (int i = 0; i < 5; ++i) store.trigger();
    runPostedTasks();
    clock->advanceTo(40);
    store.trigger();
    runPostedTasks();
    clock->advanceTo(1000);
    EXPECT_EQ(at, (std::vector<long long>{0, 100}));
}

TEST(QVStore, AStoreDestroyedWithAPendingChangeAnnouncesNothing) {
    int seen = 0;
    // Outlives the store, whose end leaves the queued task with an expired weak pointer; the final
    // cancel then finds no stream and does nothing.
    std::shared_ptr<QVStreamSubscription> sub;
    {
        QVStore store;
        QVStreamListener<QVStore*> l;
        l.onData = [&](QVStore* const&) { ++seen; };
        sub = store.changes()->listen(l);
        store.trigger();
    }
    runPostedTasks();
    EXPECT_EQ(seen, 0);
    sub->cancel();
}
