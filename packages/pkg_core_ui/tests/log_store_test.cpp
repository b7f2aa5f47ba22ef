/*
 * Drives the log store through its public actions and checks the lists, the change signal and the
 * written file. The actions are delivered by posted tasks, so the tests run those before they look
 * at the store. The throttle test uses a fake clock, so it does not depend on real waiting.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <limits>

#include "pkg_core_ui/qv_log_viewer_store.h"
#include "pkg_rate_limit/testing/fake_scheduler.h"
#include "qv_testing/posted_tasks.h"

namespace {

// Numbers the entries from 1, so a message tells its position. The tasks run once, after all the
// adds, which makes the entries one burst for the throttle test.
void fill(QVLogViewerStore& store, int count) {
    for (int i = 1; i <= count; ++i) {
        store.actions().add(QVLogInfo(ErrorSeverity::info, "entry " + std::to_string(i)));
    }
    runPostedTasks();
}

}  // namespace

TEST(QVLogViewerStoreTest, KeepsEntriesAndCountsSeverities) {
    QVLogViewerStore store;
    EXPECT_TRUE(store.isEmpty());
    store.actions().add(QVLogInfo(ErrorSeverity::warning, "careful"));
    store.actions().add(QVLogInfo(ErrorSeverity::info, "fine"));
    runPostedTasks();
    EXPECT_FALSE(store.hasErrors());
    EXPECT_TRUE(store.errors().empty());
    EXPECT_TRUE(store.hasWarnings());
    ASSERT_EQ(store.warnings().size(), 1u);
    store.actions().add(QVLogInfo(ErrorSeverity::error, "bad", true));
    runPostedTasks();
    EXPECT_TRUE(store.hasErrors());
    EXPECT_EQ(store.errors().front().message(), "bad");

    // Both actions are waiting when the tasks run, so this also checks their order: were the clear
    // handled last, "new" would be lost.
    store.actions().clear();
    store.actions().add(QVLogInfo(ErrorSeverity::info, "new"));
    runPostedTasks();
    // Stops the test on a wrong size, because front() on an empty list is undefined.
    ASSERT_EQ(store.entries().size(), 1u);
    EXPECT_EQ(store.entries().front().message(), "new");
}

TEST(QVLogViewerStoreTest, ListenersAfterTheStoreSeeTheChangedList) {
    QVLogViewerStore store;
    std::size_t seen = 0;
    // The store bound its own handlers in its constructor, so they come before these listeners.
    // Seeing 2 after the second add, and not 1, proves that the list was already changed.
    auto added =
        store.actions().add.listen([&](const QVLogInfo&) { seen = store.entries().size(); });
    auto cleared = store.actions().clear.listen([&] { seen = store.entries().size(); });
    fill(store, 2);
    EXPECT_EQ(seen, 2u);
    store.actions().clear();
    runPostedTasks();
    // The adds left 2 here, so the 0 can only come from the clear listener.
    EXPECT_EQ(seen, 0u);
}

TEST(QVLogViewerStoreTest, FetchAllGivesTheLastEntries) {
    struct Case {
        int entries;
        double maximum;
        std::size_t count;
        std::string first;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // With 150 entries and a maximum of 100 the first 50 are dropped, so the result starts at
    // "entry 51". A maximum of 2.7 counts as 2 and leaves entries 4 and 5. Infinity and NaN set no
    // limit.
    for (const Case& c : std::vector<Case>{{30, 100, 30, "entry 1"},
                                           {150, 100, 100, "entry 51"},
                                           {5, 2.7, 2, "entry 4"},
                                           {5, 0, 0, ""},
                                           {150, inf, 150, "entry 1"},
                                           {3, std::nan(""), 3, "entry 1"}}) {
        // Each row gets a fresh store, so entries do not pile up from one row to the next.
        QVLogViewerStore store;
        fill(store, c.entries);
        const auto got = store.fetchAll(c.maximum);
        ASSERT_EQ(got.size(), c.count) << c.entries << " / " << c.maximum;
        // The row with maximum 0 has no first or last entry to compare.
        if (c.count) {
            EXPECT_EQ(got.front().message(), c.first);
            EXPECT_EQ(got.back().message(), "entry " + std::to_string(c.entries));
        }
    }
    QVLogViewerStore store;
    // A negative maximum is refused even when the store is empty.
    EXPECT_THROW(store.fetchAll(-1), std::out_of_range);
}

TEST(QVLogViewerStoreTest, ChangeSignalIsThrottled) {
    const auto clock = std::make_shared<FakeScheduler>();
    QVLogViewerStore store(nullptr, clock);
    int changes = 0;
    QObject::connect(&store, &QVLogViewerStore::changed, [&] { ++changes; });
    fill(store, 20);
    EXPECT_EQ(changes, 1);  // the first of the burst
    // One millisecond before the wait of 100 ends, so the held-back change must still be waiting.
    clock->advanceTo(99);
    EXPECT_EQ(changes, 1);
    clock->advanceTo(100);
    EXPECT_EQ(changes, 2);  // the last one held back, after the wait
    // Nothing changed in the meantime, so the quiet time must bring no signal. It also ends the
    // wait, so the clear below is reported at once.
    clock->advanceTo(400);
    EXPECT_EQ(changes, 2);
    store.actions().clear();
    runPostedTasks();
    EXPECT_EQ(changes, 3);
}

TEST(QVLogViewerStoreTest, WritesTheRunLog) {
    QTemporaryDir dir;
    const QString path = dir.filePath("run.log");
    QVLogViewerStore store;
    // Given time texts make the written lines predictable to the last character.
    store.actions().add(
        QVLogInfo("a", "2026-12-17 10:00:00.001", "Start", ErrorSeverity::info, false));
    store.actions().add(
        QVLogInfo("b", "2026-12-17 10:00:01.250", "Fout: één\ntwee", ErrorSeverity::error, true));
    runPostedTasks();
    store.writeToFile(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The exact match pins the two spaces after the time, and shows that accents and a line break
    // inside a message are written as they are.
    EXPECT_EQ(file.readAll().toStdString(),
              "2026-12-17 10:00:00.001  Start\n2026-12-17 10:00:01.250  Fout: één\ntwee\n");
    // Closed before the store replaces the file, which an open handle can block on Windows.
    file.close();

    store.actions().clear();
    runPostedTasks();
    store.writeToFile(path);  // an empty store empties the file
    EXPECT_EQ(QFileInfo(path).size(), 0);

    // QSaveFile creates no folders, so opening fails and the store throws.
    EXPECT_THROW(store.writeToFile(dir.filePath("missing/run.log")), std::runtime_error);
}
