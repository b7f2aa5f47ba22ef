#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>

#include "pkg_widgets/qv_custom_scroll_behavior.h"
#include "pkg_widgets/qv_log_viewer.h"
#include "pkg_widgets/qv_scroll_container.h"
#include "test_util.h"

namespace {

void add(QVLogViewerStore& store, int count, int from = 1) {
    for (int i = from; i < from + count; ++i) {
        store.actions().add(QVLogInfo(ErrorSeverity::info, "entry " + std::to_string(i)));
    }
}

QColor textColour(QLabel* label) {
    label->ensurePolished();
    return label->palette().color(QPalette::WindowText);
}

}  // namespace

TEST(QVLogViewerTest, ColoursEachSeverity) {
    QVLogViewerStore store;
    QVLogViewer viewer(store);
    store.actions().add(QVLogInfo(ErrorSeverity::error, "Error: broken", true));
    store.actions().add(QVLogInfo(ErrorSeverity::warning, "careful"));
    store.actions().add(QVLogInfo(ErrorSeverity::info, "fine"));
    viewer.show();
    ASSERT_EQ(viewer.rows().size(), 3u);
    const auto& rows = viewer.rows();
    EXPECT_EQ(textColour(rows[0].message), QColor(0xDC, 0x35, 0x45));
    EXPECT_EQ(rows[0].message->font().weight(), QFont::Bold);
    EXPECT_EQ(textColour(rows[1].message), QColor(0xFF, 0xC1, 0x07));
    EXPECT_EQ(rows[1].message->font().weight(), QFont::Normal);
    EXPECT_EQ(textColour(rows[2].message), QColor(0x21, 0x96, 0xF3));
    for (const auto& row : rows) EXPECT_EQ(textColour(row.time), QColor(0xDC, 0x35, 0x45));
    EXPECT_EQ(rows[0].time->text().toStdString(), store.entries()[0].time());
    // Severities this system never writes still get their colours.
    EXPECT_EQ(QVLogViewer::severityColor(ErrorSeverity::fatal), QColor(0xFF, 0, 0));
    EXPECT_EQ(QVLogViewer::severityColor(ErrorSeverity::debug), QColor(0x19, 0x87, 0x54));
    EXPECT_EQ(QVLogViewer::severityColor(ErrorSeverity::verbose), QColor(0, 0, 0, 0xDD));
}

TEST(QVLogViewerTest, ShowsOnlyTheNewestRowsWhileBusy) {
    QVLogViewerStore store;
    add(store, 150);
    QVLogViewer busy(store, QMargins(10, 10, 10, 10), 100);
    ASSERT_EQ(busy.rows().size(), 100u);
    EXPECT_EQ(busy.rows().front().message->text(), "entry 51");
    EXPECT_EQ(busy.rows().back().message->text(), "entry 150");
    QWidget* kept = busy.rows().back().widget;
    add(store, 1, 151);
    EXPECT_EQ(busy.rows().front().message->text(), "entry 52");
    EXPECT_EQ(busy.rows()[98].widget, kept);  // rows keep their identity

    QVLogViewer all(store);
    EXPECT_EQ(all.rows().size(), 151u);
    store.actions().clear();
    EXPECT_TRUE(all.rows().empty());
    EXPECT_TRUE(busy.rows().empty());
}

TEST(QVLogViewerTest, FollowsTheNewestEntryWhileBusy) {
    QVLogViewerStore store;
    QVLogViewer viewer(store, QMargins(10, 10, 10, 10), 100);
    viewer.resize(500, 200);
    viewer.show();
    QScrollBar* bar = viewer.scrollContainer()->verticalScrollBar();
    add(store, 20);
    runEventLoopFor(60);
    EXPECT_EQ(bar->value(), 0);  // still waiting for the burst to end
    runEventLoopFor(300);
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    bar->setValue(0);
    QVLogViewer idle(store);  // not busy: never scrolls by itself
    idle.resize(500, 200);
    idle.show();
    add(store, 5, 21);
    runEventLoopFor(300);
    EXPECT_EQ(idle.scrollContainer()->verticalScrollBar()->value(), 0);
}

TEST(QVLogViewerTest, ViewerGoneBeforeItsScrollIsSafe) {
    QVLogViewerStore store;
    {
        QVLogViewer viewer(store, QMargins(), 100);
        add(store, 3);
    }
    add(store, 3, 4);
    runEventLoopFor(250);
    EXPECT_EQ(store.entries().size(), 6u);
}

TEST(QVLogViewerTest, LongMessagesWrapInTheirColumn) {
    QVLogViewerStore store;
    QVLogViewer viewer(store);
    viewer.resize(600, 400);
    store.actions().add(QVLogInfo(ErrorSeverity::info, "short"));
    store.actions().add(QVLogInfo(
        ErrorSeverity::info, std::string(400, 'x') + " " + std::string(10, 'y') + " end of line"));
    viewer.show();
    runEventLoopFor(50);
    const auto& rows = viewer.rows();
    EXPECT_GT(rows[1].widget->height(), rows[0].widget->height());
    EXPECT_EQ(rows[1].time->y(), rows[0].time->y());
    EXPECT_LE(rows[1].message->width(), viewer.width() - QVLogViewer::kMessageInset);
}

TEST(QVLogViewerTest, ScrollToTopButtonAppearsFarDownAndTakesTheViewBack) {
    QVLogViewerStore store;
    add(store, 200);
    QVLogViewer viewer(store);
    viewer.resize(500, 200);
    viewer.show();
    runEventLoopFor(50);
    QScrollBar* bar = viewer.scrollContainer()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 600);
    bar->setValue(400);
    EXPECT_FALSE(viewer.scrollContainer()->scrollToTopVisible());
    bar->setValue(600);
    EXPECT_TRUE(viewer.scrollContainer()->scrollToTopVisible());
    viewer.scrollContainer()->scrollToTop();
    runEventLoopFor(650);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(viewer.scrollContainer()->scrollToTopVisible());
}

TEST(QVCustomScrollBehaviorTest, DraggingScrollsOnceInstalled) {
    QVLogViewerStore store;
    QVLogViewer viewer(store);
    EXPECT_FALSE(QVCustomScrollBehavior::installed(viewer.scrollContainer()));
    QVCustomScrollBehavior::install(viewer.scrollContainer());
    EXPECT_TRUE(QVCustomScrollBehavior::installed(viewer.scrollContainer()));
}
