/*
 * Checks that the log panel still shows its newest line after a change of theme. A finished run
 * fills the panel with 120 worker lines, the test scrolls to the end, and then the theme is
 * toggled twice, so both directions are covered.
 */
#include <QListView>
#include <QScrollBar>

#include "pkg_dark_mode/qv_dark_mode_model.h"
#include "pkg_themes/qv_theme_data.h"
#include "pkg_widgets/qv_log_viewer.h"
#include "pkg_widgets/qv_scroll_container.h"
#include "runner_fixture.h"

using namespace MessagePortExtension;

TEST(LogPanel, SwitchingTheThemeKeepsTheNewestLineInView) {
    RunnerHarness h([](std::shared_ptr<WorkerParameters> p) {
        for (int i = 1; i <= 120; ++i) p->messagePort->send("line " + std::to_string(i));
    });
    ASSERT_TRUE(h.runner()->_ON_Process());
    ASSERT_TRUE(h.runEnded());
    auto* viewer = h.window->findChild<QVLogViewer*>();
    ASSERT_NE(viewer, nullptr);
    QScrollBar* bar = viewer->scrollContainer()->verticalScrollBar();
    QListView* view = viewer->view();
    const int last = view->model()->rowCount() - 1;
    // Needs a panel that really scrolls, the bar at its maximum and the last row's lower edge
    // inside the viewport. The row is checked too, because the bar's range can lag behind rows
    // whose height has changed.
    auto atEnd = [&] {
        QApplication::processEvents();
        return bar->maximum() > 0 && bar->value() == bar->maximum() &&
               view->visualRect(view->model()->index(last, 0)).bottom() <
                   view->viewport()->height();
    };
    // The operator is at the end of the log.
    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitUntil(atEnd));

    auto& mode = QVProvider<QVDarkModeModel>::of(h.runner());
    for (int toggle = 0; toggle < 2; ++toggle) {
        mode.toggleMode();
        const bool dark = mode.themeMode() == ThemeMode::dark;
        // The loop waits for the new theme to be in force; checking earlier could pass on the old
        // layout.
        ASSERT_TRUE(waitUntil([&] { return QVThemeData::of(nullptr).isLight() != dark; }));
        // Let the new style settle, then the panel still ends on its newest line.
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        EXPECT_TRUE(atEnd()) << "dark " << dark << ": at " << bar->value() << " of "
                             << bar->maximum();
    }
}
