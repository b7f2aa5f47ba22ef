/*
 * Exercises providers, consumers, selectors and the callback queue with real widgets and the Qt
 * event loop. The usual path is to put a view inside a provider, bind to it, change the model and
 * call settle, since queued refreshes run only when events are processed. Build counters captured
 * by the builders tell a refresh from silence, and checks made before settle show that the refresh
 * really waits.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <memory>
#include <string>

#include "pkg_state_management/future_wrapper.h"
#include "pkg_state_management/qv_change_notifier.h"
#include "pkg_state_management/qv_consumer.h"
#include "pkg_state_management/qv_multi_provider.h"
#include "pkg_state_management/qv_provider.h"
#include "pkg_state_management/qv_selector.h"

namespace {

class Counter : public QVChangeNotifier {
public:
    int value = 0;
    // The value changes before the signal goes out, because a selector reads the model directly
    // inside the notification.
    void bump() {
        ++value;
        notifyListeners();
    }
};

class Other : public QVChangeNotifier {};

class IService {
public:
    virtual ~IService() = default;
    virtual std::string name() const = 0;
};
class ServiceImpl : public IService {
public:
    std::string name() const override { return "impl"; }
};

// Several rounds are needed because a callback queued during a drain posts another drain, which
// one round may leave waiting.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

std::unique_ptr<QVProvider<Counter>> provide(std::shared_ptr<Counter> c, bool autoDispose = false) {
    return qvProvideValue<Counter>(std::move(c), autoDispose);
}

}  // namespace

TEST(QVConsumerTest, NotificationsOfOneTurnRefreshTheViewOnce) {
    auto counter = std::make_shared<Counter>();
    auto provider = provide(counter);
    auto* view = new QWidget;
    provider->setChild(view);
    int seen = -1;
    int builds = 0;
    // The view owns the consumer and the provider owns the view, so destroying the provider frees
    // all three.
    auto* consumer = new QVConsumer<Counter>(view, [&](Counter& c) {
        ++builds;
        seen = c.value;
    });
    EXPECT_EQ(builds, 1);  // built on binding
    counter->bump();
    counter->bump();
    counter->bump();
    EXPECT_EQ(builds, 1);  // nothing before the turn ends
    // Each bump queued its own callback, holding version 1, 2 or 3. At the drain the first two
    // differ from the current version 3 and build nothing; the third matches and builds once.
    EXPECT_EQ(futureWrapperPending(), 3);
    settle();
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(consumer->version(), 3);
    EXPECT_EQ(consumer->versionNotifier(), 3);
}

TEST(QVConsumerTest, WatchesSeveralModelsInTypeOrder) {
    auto counter = std::make_shared<Counter>();
    auto other = std::make_shared<Other>();
    auto inner = qvProvideValue<Other>(other);
    auto* view = new QWidget;
    inner->setChild(view);
    auto outer = provide(counter);
    // Ownership passes to outer with the new parent. Keeping it in inner as well would delete the
    // widget twice.
    outer->setChild(inner.release());
    int builds = 0;
    // A consumer on the stack also has the view as its parent, so it must be destroyed before the
    // view. Declaring it after outer ensures that.
    QVConsumer2<Counter, Other> consumer(view, [&](Counter& c, Other& o) {
        ++builds;
        EXPECT_EQ(&c, counter.get());
        EXPECT_EQ(&o, other.get());
    });
    counter->bump();
    other->notifyListeners();
    settle();
    // One build on binding plus one for the batch: the two models share the consumer's version
    // counter, so only the request for version 2 builds.
    EXPECT_EQ(builds, 2);
}

TEST(QVConsumerTest, ViewGoneBeforeTheDrainChangesNothing) {
    auto counter = std::make_shared<Counter>();
    auto provider = provide(counter);
    auto* view = new QWidget;
    provider->setChild(view);
    int builds = 0;
    new QVConsumer<Counter>(view, [&](Counter&) { ++builds; });
    counter->bump();
    // Takes the consumer with it as a child object. The queued lambda then finds its QPointer null
    // and returns before touching the view.
    delete view;  // the queued request is still in the queue
    settle();
    EXPECT_EQ(builds, 1);
    EXPECT_FALSE(counter->hasListeners());
}

TEST(QVConsumerTest, ConsumerDroppedBeforeAnyChangeLeavesNoListener) {
    auto counter = std::make_shared<Counter>();
    auto provider = provide(counter);
    auto* view = new QWidget;
    provider->setChild(view);
    {
        QVConsumer<Counter> consumer(view, [](Counter&) {});
        EXPECT_TRUE(counter->hasListeners());
    }
    // The destructor dropped the connection even though the view and the model are both still
    // alive.
    EXPECT_FALSE(counter->hasListeners());
}

TEST(QVConsumerTest, RebindsOnlyWhenTheProviderOffersAnotherModel) {
    auto first = std::make_shared<Counter>();
    auto second = std::make_shared<Counter>();
    auto provider = provide(first);
    auto* view = new QWidget;
    provider->setChild(view);
    Counter* built = nullptr;
    int builds = 0;
    QVConsumer<Counter> consumer(view, [&](Counter& c) {
        ++builds;
        built = &c;
    });
    provider->setValue(first);  // the same object: nothing happens
    EXPECT_EQ(builds, 1);
    // valueChanged calls bind directly, and bind builds at once for a new model, so the checks
    // below need no settle.
    provider->setValue(second);
    EXPECT_EQ(built, second.get());
    EXPECT_FALSE(first->hasListeners());
    EXPECT_TRUE(second->hasListeners());
    const int before = builds;
    // With no listener left, notifyListeners returns early and nothing is queued.
    first->bump();
    settle();
    EXPECT_EQ(builds, before);
    second->bump();
    settle();
    EXPECT_EQ(builds, before + 1);
}

TEST(QVSelectorTest, RefreshesOnlyWhenTheSelectionChanges) {
    auto counter = std::make_shared<Counter>();
    auto provider = provide(counter);
    auto* view = new QWidget;
    provider->setChild(view);
    int builds = 0;
    // An int instead of a bool, so that -1 stands apart from both selections until the first
    // build.
    int shown = -1;
    QVSelector<Counter, bool> selector(
        view, [](Counter& c) { return c.value >= 2; },
        [&](Counter&, const bool& big) {
            ++builds;
            shown = big;
        });
    EXPECT_EQ(builds, 1);
    counter->bump();  // 1: still not big
    settle();
    EXPECT_EQ(builds, 1);
    counter->bump();  // 2: big
    counter->bump();  // 3: still big
    settle();
    // At value 2 the selection flips from false to true and queues a build; at value 3 it is true
    // again, so nothing more is queued.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(shown, 1);
}

TEST(QVProviderTest, LookupsGoByTheExactProvidedType) {
    // The shared_ptr to ServiceImpl converts to one for IService, and the provider is registered
    // under typeid(IService) alone.
    auto provider = std::make_unique<QVProvider<IService>>(
        [](QWidget*) { return std::make_shared<ServiceImpl>(); });
    auto* view = new QWidget;
    provider->setChild(view);
    EXPECT_EQ(QVProvider<IService>::of(view).name(), "impl");
    EXPECT_EQ(QVProvider<ServiceImpl>::maybeOf(view), nullptr);
    try {
        QVProvider<ServiceImpl>::of(view);
        FAIL() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Provider (anonymous namespace)::ServiceImpl not found.");
    }
    // The consumer looks its model up through watch, whose message differs from that of
    // QVProvider::of. The exception leaves the constructor, so no consumer remains.
    try {
        QVConsumer<Counter> consumer(view, [](Counter&) {});
        FAIL() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Provider not found: (anonymous namespace)::Counter");
    }
}

TEST(QVProviderTest, DisposesItsNotifierOnlyWhenAskedTo) {
    auto kept = std::make_shared<Counter>();
    auto owned = std::make_shared<Counter>();
    provide(kept, false).reset();
    // The temporary provider dies at the end of this statement and disposes its value. Without
    // ensureCreated it would hold no value yet, and owned would stay undisposed.
    provide(owned, true)->ensureCreated();
    EXPECT_FALSE(kept->disposed());
    EXPECT_TRUE(owned->disposed());
}

TEST(QVProviderTest, ValueIsMadeOnceAndOnCreatedSeesIt) {
    int made = 0;
    Counter* announced = nullptr;
    QVProvider<Counter> provider(
        [&](QWidget*) {
            ++made;
            return std::make_shared<Counter>();
        },
        nullptr, [&](Counter& c) { announced = &c; });
    // Without a parent or a show event, nothing has made the value yet, so this first call does.
    Counter* a = provider.value();
    Counter* b = provider.value();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(announced, a);
}

TEST(QVMultiProviderTest, LaterProvidersReadEarlierOnes) {
    auto counter = std::make_shared<Counter>();
    counter->value = 41;
    std::vector<std::unique_ptr<QVProviderBase>> list;
    list.push_back(provide(counter));
    // The context is the parent widget, here the Counter provider itself, and the lookup starts
    // there: 41 + 1 gives 42.
    list.push_back(std::make_unique<QVProvider<int>>([](QWidget* context) {
        return std::make_shared<int>(QVProvider<Counter>::of(context).value + 1);
    }));
    auto* child = new QWidget;
    QVMultiProvider multi(std::move(list), child);
    EXPECT_EQ(QVProvider<int>::of(child), 42);
    EXPECT_EQ(&QVProvider<Counter>::of(child), counter.get());
}

TEST(QVMultiProviderTest, EmptyListStillBuildsTheChild) {
    auto* child = new QWidget;
    QVMultiProvider multi({}, child);
    // The single entry is the placeholder, which also gives the child a provider to sit in.
    ASSERT_EQ(multi.providers().size(), 1u);
    EXPECT_TRUE(multi.isAncestorOf(child));
}

TEST(QVChangeNotifierTest, DisposedModelStaysSilent) {
    Counter counter;
    int heard = 0;
    QObject::connect(&counter, &QVChangeNotifier::changed, [&] { ++heard; });
    counter.bump();
    counter.dispose();
    // The second call returns at the disposed flag, so disposing twice is harmless.
    counter.dispose();
    counter.bump();
    // Only the first bump was heard; the last one still raises value but emits nothing.
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(counter.disposed());
}

TEST(FutureWrapperTest, ThrowingCallbackDoesNotStopTheDrain) {
    std::vector<int> order;
    futureWrapper([&] { order.push_back(1); });
    futureWrapper([] { throw std::runtime_error("boom"); });
    futureWrapper([&] {
        order.push_back(3);
        // Queued during a drain: runs in a later turn, after this batch.
        futureWrapper([&] { order.push_back(5); });
    });
    futureWrapper([&] { order.push_back(4); });
    // A single call rather than settle, which would also run the follow-up drain and hide that 5
    // comes later.
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (std::vector<int>{1, 3, 4}));
    settle();
    EXPECT_EQ(order, (std::vector<int>{1, 3, 4, 5}));
}

TEST(QVProviderTest, MadeWhenPlacedInATree) {
    int made = 0;
    QWidget root;
    auto* provider = new QVProvider<Counter>([&](QWidget*) {
        ++made;
        return std::make_shared<Counter>();
    });
    EXPECT_EQ(made, 0);
    // setParent delivers ParentChange synchronously and the provider's event handler makes the
    // value, so no event loop has to run.
    provider->setParent(&root);
    EXPECT_EQ(made, 1);
    provider->value();
    EXPECT_EQ(made, 1);
}
