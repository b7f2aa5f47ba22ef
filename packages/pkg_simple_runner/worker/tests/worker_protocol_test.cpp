/*
 * Checks the text catalogues, the records made by the send helpers and the closing rules of the
 * listener port. The helpers are tested through a recording port, whose transcript turns each
 * message into one comparable line. The closing tests cover a plain close, a close from another
 * thread during a call, and a close from within the listener.
 */
#include "pkg_simple_runner/worker_protocol.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

using namespace MessagePortExtension;

TEST(SimpleRunnerText, EnglishAndDutchByLanguage) {
    const SimpleRunnerText& en = SimpleRunnerText::forLanguage("en");
    const SimpleRunnerText& nl = SimpleRunnerText::forLanguage("nl");
    EXPECT_FALSE(en.isDutch());
    EXPECT_TRUE(nl.isDutch());
    EXPECT_EQ(en.readyIn("1.2s"), "Ready (1.2s)");
    EXPECT_EQ(nl.readyIn("1.2s"), "Klaar (1.2s)");
    EXPECT_EQ(en.abortProcessing(), "Abort processing");
    EXPECT_EQ(nl.abortProcessing(), "Stop verwerking");
    EXPECT_EQ(nl.processingAborted(),
              "Verwerking is afgebroken, de uitvoer kan onvolledig zijn (of verwijderd)!");
    EXPECT_EQ(nl.error(), "Fout");
    try {
        SimpleRunnerText::forLanguage("de");
        // Reached only if no exception was thrown.
        FAIL() << "German is not in the catalogue";
    } catch (const std::invalid_argument& e) {
        // Searching backwards from position 0 can match only at the start, so this compares the
        // beginning of the message and leaves the rest free.
        EXPECT_EQ(std::string(e.what()).rfind(
                      "SimpleRunnerText.delegate failed to load unsupported locale \"de\"", 0),
                  0u);
    }
}

TEST(MessagePortExtension, SendOperationsMakeTheRightRecords) {
    RecordingPort port;
    sendProgress(port, 2, 5);
    sendError(port, "bad", true);
    sendWarning(port, "careful");
    sendBreadCrumb(port, "reading orders");
    const auto messages = port.messages();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(std::get<ProgressEvent>(messages[0]), (ProgressEvent{2, 5, false}));
    EXPECT_EQ(std::get<QVLogInfo>(messages[1]).severity(), ErrorSeverity::error);
    EXPECT_TRUE(std::get<QVLogInfo>(messages[1]).bold());
    EXPECT_FALSE(std::get<QVLogInfo>(messages[2]).bold());
    EXPECT_EQ(port.transcript(),
              (std::vector<std::string>{"progress: 2/5", "error (bold): bad", "warning: careful",
                                        "crumb: reading orders"}));
}

// An exception becomes one entry with its line break intact. The second case's stack lines are
// sent too, but the transcript prints only the message. The bare string is split, so "bare\ntext"
// with one stack line gives three error entries.
TEST(MessagePortExtension, SendExceptionByKindOfFailure) {
    struct Case {
        std::exception_ptr failure;
        std::vector<std::string> trace;
        std::vector<std::string> expected;
    } cases[] = {
        {std::make_exception_ptr(std::runtime_error("one\ntwo")), {}, {"exception: one\ntwo"}},
        {std::make_exception_ptr(std::runtime_error("boom")),
         {"#0 a", "#1 b"},
         {"exception: boom"}},
        {std::make_exception_ptr(std::string("bare\ntext")),
         {"#0 a"},
         {"error: bare", "error: text", "error: #0 a"}},
    };
    for (const Case& c : cases) {
        RecordingPort port;
        sendException(port, c.failure, c.trace);
        EXPECT_EQ(port.transcript(), c.expected);
    }
}

TEST(ListenerPort, DeliversUntilClosed) {
    int received = 0;
    auto port = std::make_shared<ListenerPort>([&](const WorkerMessage& m) {
        // Counts only aborts, so the final count of 1 also shows that the message arrived with its
        // type intact.
        if (std::holds_alternative<AbortEvent>(m)) ++received;
    });
    EXPECT_TRUE(port->send(AbortEvent{}));
    port->close();
    EXPECT_FALSE(port->send(AbortEvent{}));
    EXPECT_EQ(received, 1);
    EXPECT_TRUE(port->isClosed());
}

// The owner of a listener may go away as soon as close() returns: a call that another
// thread has under way is waited for.
TEST(ListenerPort, CloseWaitsForACallInFlight) {
    // One promise reports that the listener is running, the other keeps it there until the test
    // lets go, so the order of events does not depend on timing.
    std::promise<void> entered, release;
    // The listener is stored in a std::function and copied by send(), so what it captures must be
    // copyable; a plain future is not.
    std::shared_future<void> released = release.get_future().share();
    auto owned = std::make_unique<int>(7);
    std::atomic<int> seen{0};
    ListenerPort port([&, released](const WorkerMessage&) {
        // A promise can be set only once, so this relies on the listener running a single time.
        // The second send below is refused before it gets here.
        entered.set_value();
        released.wait();
        seen = *owned;  // what the owner frees once close() has returned
    });
    std::thread sender([&] { port.send(AbortEvent{}); });
    // Makes sure the sender is inside the listener before the closer thread starts; otherwise
    // close() could finish first with nothing to wait for.
    entered.get_future().wait();

    std::atomic<bool> closed{false};
    std::thread closer([&] {
        port.close();
        closed = true;
    });
    // Only once close() has begun does the port refuse; however late the closer runs.
    while (!port.isClosed()) std::this_thread::yield();
    // Gives close() time to return too early, should it not wait as it must.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(closed) << "close() returned while the listener was still running";
    EXPECT_FALSE(port.send(AbortEvent{})) << "a closing port takes no new message";
    // Has to come before the joins: the closer waits for the listener, and the listener waits for
    // this.
    release.set_value();
    closer.join();
    EXPECT_TRUE(closed);
    // Freed before the sender is joined on purpose: once close() has returned, the listener must
    // have finished reading the value.
    owned.reset();
    sender.join();
    EXPECT_EQ(seen, 7);
}

TEST(ListenerPort, ListenerMayCloseItsOwnPort) {
    int received = 0;
    // Declared empty and captured by reference, so that the listener can reach the port that is
    // created with it.
    std::shared_ptr<ListenerPort> port;
    port = std::make_shared<ListenerPort>([&](const WorkerMessage&) {
        ++received;
        // The only thread in the list is the one closing, so close() does not wait, and the
        // listener returns normally afterwards.
        port->close();
    });
    // Still true, because the message was delivered before the port closed; only the next send is
    // refused.
    EXPECT_TRUE(port->send(AbortEvent{}));
    EXPECT_FALSE(port->send(AbortEvent{}));
    EXPECT_EQ(received, 1);
}
