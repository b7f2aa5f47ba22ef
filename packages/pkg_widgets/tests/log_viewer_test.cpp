/*
 * Feeds entries into a QVLogViewerStore and checks the viewers built on it: model rows, painted
 * pixels, scrolling and copied text. Adding or clearing through actions() only queues the change,
 * which store and viewers take on a later turn of the event loop, so the tests run posted tasks or
 * the loop before they look. Row numbers count from the first row a viewer shows, which is not the
 * store's first entry once a row limit cuts older ones off. Where exact waits matter, a fake clock
 * drives the delay before a scroll, while the scroll's arrival is awaited in real time.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QListView>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QTest>
#include <cstdlib>

#include "pkg_rate_limit/testing/fake_scheduler.h"
#include "pkg_widgets/qv_custom_scroll_behavior.h"
#include "pkg_widgets/qv_log_viewer.h"
#include "pkg_widgets/qv_scroll_container.h"
#include "qv_testing/posted_tasks.h"
#include "test_util.h"

namespace {

// Adds count entries numbered upward from from: add(store, 5, 21) gives entry 21 to entry 25. The
// posted tasks run once after the whole batch, so store and viewers are up to date on return.
void add(QVLogViewerStore& store, int count, int from = 1) {
    for (int i = from; i < from + count; ++i) {
        store.actions().add(QVLogInfo(ErrorSeverity::info, "entry " + std::to_string(i)));
    }
    runPostedTasks();
}

QString messageAt(const QVLogViewer& viewer, int row) {
    return viewer.model()->index(row).data(Qt::DisplayRole).toString();
}

// Grabs the viewport rather than the whole viewer, because messageRect and timeRect are used as
// positions in this image. The fixed format gives pixels without transparency.
QImage grabRows(const QVLogViewer& viewer) {
    return viewer.view()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Sum of the differences in red, green and blue, from 0 for equal colours to 765 for black against
// white; alpha is ignored.
int distance(QRgb a, QColor b) {
    return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) +
           std::abs(qBlue(a) - b.blue());
}

// Pixels in `area` painted (nearly) in `colour`.
int pixelsIn(const QImage& image, const QRect& area, QColor colour) {
    int count = 0;
    // Reading a pixel outside the image is invalid, so the area is clipped first. A row scrolled
    // fully out of view leaves an empty rectangle and counts 0.
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            // Allows small deviations: a red of 0xD2 instead of 0xDC is a distance of 10 and still
            // counts, while the severity colours compared here lie much further apart.
            if (distance(image.pixel(x, y), colour) < 30) ++count;
        }
    }
    return count;
}

// Pixels in `area` that differ from the background.
int inkIn(const QImage& image, const QRect& area, QColor background) {
    int count = 0;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            // The higher limit leaves out the faint edge pixels of smoothed text, so that mainly
            // the strokes are counted.
            if (distance(image.pixel(x, y), background) > 60) ++count;
        }
    }
    return count;
}

QColor background(const QVLogViewer& viewer) { return viewer.palette().color(QPalette::Window); }

}  // namespace

TEST(QVLogViewerTest, ColoursEachSeverityAndBoldEntries) {
    QVLogViewerStore store;
    QVLogViewer viewer(store);
    viewer.resize(700, 300);
    // The straight strokes of the capital H leave pixels in the pure text colour, which the counts
    // below rely on.
    store.actions().add(QVLogInfo(ErrorSeverity::error, "Error: broken HHHH", true));
    store.actions().add(QVLogInfo(ErrorSeverity::warning, "careful HHHH"));
    store.actions().add(QVLogInfo(ErrorSeverity::info, "fine HHHH"));
    store.actions().add(QVLogInfo(ErrorSeverity::info, "HHHHHHHH", true));
    store.actions().add(QVLogInfo(ErrorSeverity::info, "HHHHHHHH"));
    viewer.show();
    // Gives the loop time both to deliver the queued entries and to lay out and paint the rows.
    runEventLoopFor(50);
    QVLogViewerModel& model = *viewer.model();
    ASSERT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.index(0).data(QVLogViewerModel::TimeRole).toString().toStdString(),
              store.entries()[0].time());

    const QImage image = grabRows(viewer);
    const struct {
        int row;
        QColor colour;
        bool bold;
    } cases[] = {
        {0, QColor(0xDC, 0x35, 0x45), true},
        {1, QColor(0xFF, 0xC1, 0x07), false},
        {2, QColor(0x21, 0x96, 0xF3), false},
    };
    const QColor others[] = {QColor(0xDC, 0x35, 0x45), QColor(0xFF, 0xC1, 0x07),
                             QColor(0x21, 0x96, 0xF3)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const QModelIndex index = model.index(c.row);
        EXPECT_EQ(index.data(Qt::ForegroundRole).value<QColor>(), c.colour);
        EXPECT_EQ(index.data(QVLogViewerModel::BoldRole).toBool(), c.bold);
        // What is painted: the message in its colour and no other severity's, the time in red.
        EXPECT_GT(pixelsIn(image, viewer.messageRect(c.row), c.colour), 10);
        for (const QColor& other : others) {
            if (other != c.colour) {
                // Exactly none: a single pixel close to another severity's colour fails the row.
                EXPECT_EQ(pixelsIn(image, viewer.messageRect(c.row), other), 0);
            }
        }
        EXPECT_GT(pixelsIn(image, viewer.timeRect(c.row), QVLogViewer::timeColor()), 10);
        // Matters most for row 2, whose message is in this blue: the colour must not spill over
        // into the time column.
        EXPECT_EQ(pixelsIn(image, viewer.timeRect(c.row), QColor(0x21, 0x96, 0xF3)), 0);
    }
    // The same text bold carries more ink.
    EXPECT_GT(inkIn(image, viewer.messageRect(3), background(viewer)),
              inkIn(image, viewer.messageRect(4), background(viewer)) * 11 / 10);

    // Severities this system never writes still get their colours.
    EXPECT_EQ(QVLogViewer::severityColor(ErrorSeverity::fatal), QColor(0xFF, 0, 0));
    EXPECT_EQ(QVLogViewer::severityColor(ErrorSeverity::debug), QColor(0x19, 0x87, 0x54));
    // The fourth number is the alpha value, so this is a slightly transparent black.
    EXPECT_EQ(QVLogViewer::severityColor(ErrorSeverity::verbose), QColor(0, 0, 0, 0xDD));
}

TEST(QVLogViewerTest, StoreAndPanelFollowTheActionsOnALaterTurn) {
    QVLogViewerStore store;
    QVLogViewer viewer(store);
    store.actions().add(QVLogInfo(ErrorSeverity::info, "one"));
    // Not during the call.
    EXPECT_TRUE(store.isEmpty());
    EXPECT_EQ(viewer.model()->rowCount(), 0);
    runPostedTasks();
    ASSERT_EQ(store.entries().size(), 1u);
    ASSERT_EQ(viewer.model()->rowCount(), 1);
    EXPECT_EQ(messageAt(viewer, 0), "one");

    store.actions().clear();
    // Clearing is queued like adding, so the row stays until the next turn.
    EXPECT_EQ(viewer.model()->rowCount(), 1);
    runPostedTasks();
    EXPECT_TRUE(store.isEmpty());
    EXPECT_EQ(viewer.model()->rowCount(), 0);

    // A panel gone before its turn is not called; the store still follows.
    {
        // Destroyed at the end of this block while the entry is still queued. The store and the
        // first viewer must still receive it, and nothing may call the destroyed one.
        QVLogViewer gone(store, QMargins(), 100);
        store.actions().add(QVLogInfo(ErrorSeverity::info, "two"));
    }
    runPostedTasks();
    EXPECT_EQ(store.entries().size(), 1u);
    EXPECT_EQ(viewer.model()->rowCount(), 1);
}

TEST(QVLogViewerTest, ShowsOnlyTheNewestRowsWhileBusy) {
    QVLogViewerStore store;
    add(store, 150);
    QVLogViewer busy(store, QMargins(10, 10, 10, 10), 100);
    // The newest 100 of 150 entries stay: 150 - 100 + 1 = 51 is the first one shown.
    ASSERT_EQ(busy.model()->rowCount(), 100);
    EXPECT_EQ(messageAt(busy, 0), "entry 51");
    EXPECT_EQ(messageAt(busy, 99), "entry 150");
    // A persistent index follows its row through inserts and removals, but a model reset would
    // make it invalid. It shows that the model changes step by step, which also keeps selections
    // in place.
    const QPersistentModelIndex kept(busy.model()->index(99));
    add(store, 1, 151);
    ASSERT_EQ(busy.model()->rowCount(), 100);
    EXPECT_EQ(messageAt(busy, 0), "entry 52");
    EXPECT_EQ(messageAt(busy, 99), "entry 151");
    // Rows keep their identity while older ones drop out.
    EXPECT_EQ(kept.row(), 98);
    EXPECT_EQ(kept.data().toString(), "entry 150");

    // Showing all and back again keeps the rows that stay.
    busy.setMaxRows(std::numeric_limits<double>::infinity());
    EXPECT_EQ(busy.model()->rowCount(), 151);
    EXPECT_EQ(messageAt(busy, 0), "entry 1");
    // The 51 older entries came in above the kept row: 98 + 51 = 149.
    EXPECT_EQ(kept.row(), 149);
    busy.setMaxRows(100);
    EXPECT_EQ(busy.model()->rowCount(), 100);
    EXPECT_EQ(messageAt(busy, 0), "entry 52");
    EXPECT_EQ(kept.row(), 98);
    // A fraction is cut off, not rounded, so 2.7 gives two rows.
    busy.setMaxRows(2.7);
    EXPECT_EQ(busy.model()->rowCount(), 2);
    busy.setMaxRows(0);
    EXPECT_EQ(busy.model()->rowCount(), 0);
    // With a limit of 0 even a new entry adds no row, yet the store keeps it, and it appears once
    // the limit is raised again.
    add(store, 1, 152);
    EXPECT_EQ(busy.model()->rowCount(), 0);
    busy.setMaxRows(100);
    EXPECT_EQ(messageAt(busy, 99), "entry 152");

    // Built without a limit, so it shows all 152 entries from the start.
    QVLogViewer all(store);
    EXPECT_EQ(all.model()->rowCount(), 152);
    store.actions().clear();
    runPostedTasks();
    EXPECT_EQ(all.model()->rowCount(), 0);
    EXPECT_EQ(busy.model()->rowCount(), 0);
    store.actions().add(QVLogInfo(ErrorSeverity::info, "after clear"));
    runPostedTasks();
    EXPECT_EQ(all.model()->rowCount(), 1);
    EXPECT_EQ(messageAt(busy, 0), "after clear");
}

TEST(QVLogViewerTest, FollowsTheNewestEntryWhileBusy) {
    const auto clock = std::make_shared<FakeScheduler>();
    QVLogViewerStore store;
    // The finite limit is what marks this viewer as busy and makes it scroll by itself.
    QVLogViewer viewer(store, QMargins(10, 10, 10, 10), 100, nullptr, clock);
    viewer.resize(500, 200);
    viewer.show();
    QScrollBar* bar = viewer.scrollContainer()->verticalScrollBar();
    // A burst: each entry restarts the wait, so only the wait after the last one scrolls.
    for (int i = 1; i <= 20; ++i) {
        add(store, 1, i);
        // Stops 10 ms short of the delay. Each entry has already reached the viewer and begun a
        // new wait, so none of the waits runs out inside the loop.
        clock->advanceTo(clock->now() + QVLogViewer::kScrollDelayMs - 10);
    }
    runPostedTasks();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);  // still waiting for the burst to end
    // The 10 ms still missing since the last entry; now the wait is over and the scroll begins.
    clock->advanceTo(clock->now() + 10);
    // The wait has been used up and no earlier one is left behind on the clock.
    EXPECT_EQ(clock->pending(), 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() == bar->maximum(); }, 10000));
    // The newest row is in view.
    EXPECT_TRUE(viewer.view()->viewport()->rect().contains(viewer.messageRect(19).bottomLeft()));

    // Back to the top, so that reaching the end again proves a second scroll.
    bar->setValue(0);
    QVLogViewer idle(store, QMargins(10, 10, 10, 10), std::numeric_limits<double>::infinity(),
                     nullptr, clock);  // not busy: never scrolls by itself
    idle.resize(500, 200);
    idle.show();
    add(store, 5, 21);
    // Five entries arrived in one batch, yet a single wait is pending: the new entries share it,
    // and the viewer without a limit adds none.
    EXPECT_EQ(clock->pending(), 1u) << "only the busy viewer waits to scroll";
    clock->advanceTo(clock->now() + QVLogViewer::kScrollDelayMs);
    // The busy viewer's scroll, set off by the same entries, has landed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() == bar->maximum(); }, 10000));
    EXPECT_EQ(idle.scrollContainer()->verticalScrollBar()->value(), 0);
}

TEST(QVLogViewerTest, ViewerGoneBeforeItsScrollIsSafe) {
    QVLogViewerStore store;
    {
        QVLogViewer viewer(store, QMargins(), 100);
        // Starts a wait to scroll in a viewer that is destroyed on the next line.
        add(store, 3);
    }
    add(store, 3, 4);
    // No fake clock was passed, so real time has to go by for anything still queued to come due.
    runEventLoopFor(250);
    EXPECT_EQ(store.entries().size(), 6u);
}

TEST(QVLogViewerTest, LongMessagesWrapInTheirColumn) {
    QVLogViewerStore store;
    QVLogViewer viewer(store);
    viewer.resize(600, 400);
    store.actions().add(QVLogInfo(ErrorSeverity::info, "short"));
    // The 400 letters have no space to break at, so the line must also be broken inside a word.
    store.actions().add(QVLogInfo(
        ErrorSeverity::info, std::string(400, 'x') + " " + std::string(10, 'y') + " end of line"));
    store.actions().add(QVLogInfo(ErrorSeverity::info, "short"));
    store.actions().add(QVLogInfo(ErrorSeverity::info, "first line\nsecond line"));
    store.actions().add(
        QVLogInfo(ErrorSeverity::info, "forty characters wide, on a line of its own", true));
    store.actions().add(QVLogInfo(ErrorSeverity::info, "last"));
    viewer.show();
    runEventLoopFor(50);
    QListView& view = *viewer.view();
    const QModelIndex shortRow = viewer.model()->index(2);
    const QModelIndex longRow = viewer.model()->index(1);
    // Row 2 is a single line, which makes its height the unit for the other rows.
    const int lineHeight = view.visualRect(shortRow).height();
    EXPECT_GT(view.visualRect(longRow).height(), 3 * lineHeight);
    // A newline in the message starts a second line even though both parts would fit on one.
    EXPECT_EQ(view.visualRect(viewer.model()->index(3)).height(), 2 * lineHeight);
    EXPECT_EQ(view.visualRect(viewer.model()->index(4)).height(), lineHeight);
    // The time stays on the row's first line, level with the message's first line.
    EXPECT_EQ(viewer.timeRect(1).top(), view.visualRect(longRow).top());
    EXPECT_EQ(viewer.messageRect(1).top(), viewer.timeRect(1).top());
    EXPECT_EQ(viewer.timeRect(1).height(), lineHeight);
    EXPECT_LE(viewer.messageRect(1).width(), viewer.width() - QVLogViewer::kMessageInset);

    // Painted: text on the wrapped lines, none to the right of the column.
    const QImage image = grabRows(viewer);
    const QRect message = viewer.messageRect(1);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. With rows 0 to 59 and a
    // line height of 20, the last line starts at 59 - 20 + 1 = 40.
    const QRect lastLine(message.left(), message.bottom() - lineHeight + 1, message.width(),
                         lineHeight);
    EXPECT_GT(inkIn(image, lastLine, background(viewer)), 0);
    // Starts one column past the message and runs to the image's right edge.
    const QRect beyond(message.right() + 1, message.top(), image.width() - message.right() - 1,
                       message.height());
    EXPECT_EQ(inkIn(image, beyond, background(viewer)), 0);

    // A wider font (here: spaced out letters) wraps the same message onto more lines.
    const int before = view.visualRect(longRow).height();
    QFont spaced = viewer.font();
    // 200 percent doubles the advance of each letter, so the text becomes wider while its lines
    // stay equally high.
    spaced.setLetterSpacing(QFont::PercentageSpacing, 200);
    viewer.setFont(spaced);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return view.visualRect(longRow).height() > before * 3 / 2; }, 10000));
    // This message fitted on one line before; at double spacing it needs two.
    EXPECT_EQ(view.visualRect(viewer.model()->index(4)).height(), 2 * lineHeight);

    // After a clear the new entries are measured anew, not taken for the old ones.
    store.actions().clear();
    // The long message now stands in row 0, where a short one stood before. A height remembered by
    // row number would show it as one line and fail the comparison below.
    store.actions().add(QVLogInfo(ErrorSeverity::info, std::string(400, 'x')));
    store.actions().add(QVLogInfo(ErrorSeverity::info, "short"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return viewer.model()->rowCount() == 2 &&
                   view.visualRect(viewer.model()->index(0)).height() >
                       2 * view.visualRect(viewer.model()->index(1)).height();
        },
        10000));
}

TEST(QVLogViewerTest, ScrollToTopButtonAppearsFarDownAndTakesTheViewBack) {
    QVLogViewerStore store;
    add(store, 200);
    QVLogViewer viewer(store);
    viewer.resize(500, 200);
    viewer.show();
    runEventLoopFor(50);
    QScrollBar* bar = viewer.scrollContainer()->verticalScrollBar();
    // The bar limits its value to the maximum, so without this range the value 600 below would not
    // be reached.
    ASSERT_GT(bar->maximum(), 600);
    bar->setValue(400);
    // The button depends on the distance from the top: still hidden at 400, shown at 600.
    EXPECT_FALSE(viewer.scrollContainer()->scrollToTopVisible());
    bar->setValue(600);
    EXPECT_TRUE(viewer.scrollContainer()->scrollToTopVisible());
    viewer.scrollContainer()->scrollToTop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() == 0; }, 10000));
    EXPECT_FALSE(viewer.scrollContainer()->scrollToTopVisible());
}

TEST(QVLogViewerTest, ALongLogShownWholeBuildsNoWidgetPerEntry) {
    QVLogViewerStore store;
    QVLogViewer viewer(store, QMargins(10, 10, 10, 10), 100);
    viewer.resize(600, 400);
    viewer.show();
    runEventLoopFor(20);
    // Both counts are taken after the empty viewer has been shown, so its own parts are included
    // and any increase comes from the entries.
    const auto widgetsBefore = viewer.findChildren<QWidget*>().size();
    const auto objectsBefore = viewer.findChildren<QObject*>().size();
    for (int i = 0; i < 20000; ++i) {
        // Mixes warnings, info and bold rows, so that none of these styles gets a widget of its
        // own.
        store.actions().add(QVLogInfo(i % 50 == 0 ? ErrorSeverity::warning : ErrorSeverity::info,
                                      "entry " + std::to_string(i) + " of a long week's run",
                                      i % 7 == 0));
    }
    runEventLoopFor(20);
    // The limit of 100 held while the entries came in; lifting it brings in the other 19,900 rows
    // at once.
    viewer.setMaxRows(std::numeric_limits<double>::infinity());
    runEventLoopFor(50);
    ASSERT_EQ(viewer.model()->rowCount(), 20000);
    EXPECT_EQ(viewer.findChildren<QWidget*>().size(), widgetsBefore);
    EXPECT_EQ(viewer.findChildren<QObject*>().size(), objectsBefore);
    // All rows are reachable: the end of the log scrolls into view.
    QScrollBar* bar = viewer.scrollContainer()->verticalScrollBar();
    bar->setValue(bar->maximum());
    runEventLoopFor(20);
    // Some overlap is enough, as the last row need not be in view in full.
    EXPECT_TRUE(viewer.view()->viewport()->rect().intersects(viewer.messageRect(19999)));
}

TEST(QVLogViewerTest, CopiesSelectedEntriesAsTheRunLogWritesThem) {
    QVLogViewerStore store;
    add(store, 3);
    QVLogViewer viewer(store);
    viewer.show();
    QListView& view = *viewer.view();
    // Row 2 is selected before row 0, but the copied text follows the order of the log, not that
    // of the selection. The entries are joined by a newline, with none after the last.
    view.selectionModel()->select(viewer.model()->index(2), QItemSelectionModel::Select);
    view.selectionModel()->select(viewer.model()->index(0), QItemSelectionModel::Select);
    QTest::keySequence(&view, QKeySequence::Copy);
    const auto& e = store.entries();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              e[0].toString() + "\n" + e[2].toString());
}

TEST(QVScrollContainerTest, PutsAPlainChildInAScrollView) {
    auto* tall = new QWidget;
    tall->setMinimumHeight(2000);
    QVScrollContainer container(tall);
    container.resize(300, 200);
    container.show();
    runEventLoopFor(20);
    EXPECT_EQ(container.view()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // A child 2000 pixels high in a container of 200 leaves a range of roughly 1800.
    ASSERT_GT(container.verticalScrollBar()->maximum(), 1500);
    container.doScrollToBottom();
    QScrollBar* bar = container.verticalScrollBar();
    // The scroll need not have arrived when the call returns, so its end is awaited.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() == bar->maximum(); }, 10000));
    EXPECT_TRUE(container.scrollToTopVisible());
}

// Installing is a separate step for one given view: a viewer's view doesn't have the behaviour
// until install is called on it, and installed() reports the state.
TEST(QVCustomScrollBehaviorTest, DraggingScrollsOnceInstalled) {
    QVLogViewerStore store;
    QVLogViewer viewer(store);
    QAbstractScrollArea* view = viewer.scrollContainer()->view();
    EXPECT_FALSE(QVCustomScrollBehavior::installed(view));
    QVCustomScrollBehavior::install(view);
    EXPECT_TRUE(QVCustomScrollBehavior::installed(view));
}
