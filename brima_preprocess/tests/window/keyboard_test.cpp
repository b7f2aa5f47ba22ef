/*
 * Drives the job window with synthetic key events to check that it can be worked without a mouse.
 * Both tests build a window whose model already holds a store file and a week, activate it, and
 * put the focus on a known widget before the first key. One test follows Tab along an ordered
 * table of stops and compares pictures to see the focus mark; the other presses Space, Return and
 * Enter and reads the effect from the model, the run count, the theme and the popup.
 */
#include <pkg_dark_mode/qv_dark_mode_model.h>
#include <pkg_dark_mode/qv_dark_mode_toggle_button.h>
#include <pkg_locale/qv_locale_picker.h>
#include <pkg_simple_runner/simple_runner_page.h>
#include <pkg_widgets/qv_check_box.h>
#include <pkg_widgets/qv_filled_button.h>
#include <pkg_widgets/qv_icon_button.h>
#include <pkg_widgets/qv_log_viewer.h>
#include <pkg_widgets/qv_single_file_selector.h>
#include <pkg_widgets/qv_single_line_text_input.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QListView>

#include "window_harness.h"

namespace {

// A project whose store file exists, so Start is enabled.
struct Project {
    QTemporaryDir dir;
    std::filesystem::path storeFile;
    // The folder lives as long as the Project, so a test must declare its Project before the
    // window that reads the file.
    Project() {
        const std::filesystem::path root = dir.path().toStdString();
        std::filesystem::create_directories(root / "WK12" / "runbestanden");
        storeFile = root / "WK12" / "runbestanden" / "promo_store_wk12.csv";
        // The temporary stream closes at the end of the statement, so the header line is on disk
        // before a window looks for it.
        std::ofstream(storeFile) << "Filiaal;Artikel\n";
    }
};

// A key pressed and released on `target`, as the keyboard delivers it.
void keyClick(QWidget* target, Qt::Key key) {
    // A fatal check leaves only this helper; the calling test goes on, with no key sent.
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? " " : "");
    QApplication::sendEvent(target, &press);
    // The release goes to the same widget even when the press has moved the focus, as Tab does.
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, key == Qt::Key_Space ? " " : "");
    QApplication::sendEvent(target, &release);
}

// Focus counts only in the active window: until activation has arrived,
// QApplication::focusWidget() can be null, so callers assert this result first.
bool activate(QWidget* window) {
    QApplication::setActiveWindow(window);
    return waitUntil([window] { return window->isActiveWindow(); });
}

}  // namespace

TEST(Keyboard, TabWalksFromTheTextInputsThroughEveryControlEachWithAMark) {
    Project project;
    JobWindow w([](std::shared_ptr<WorkerParameters>) {}, "en_US",
                [&](BrimaPreprocessFormParametersProvider& m) {
                    // Tab passes over disabled widgets, so without a valid store file and week the
                    // walk would never stop at Start.
                    m.setPromoStoreFile(project.storeFile);
                    m.setWeekNumber("12");
                });
    ASSERT_TRUE(activate(w.window.get()));
    BrimaPreprocessForm* form = w.form();
    SimpleRunnerPage* page = w.page();
    ASSERT_NE(page->localePicker(), nullptr);
    auto* toggle = w.window->findChild<QVDarkModeToggleButton*>();
    ASSERT_NE(toggle, nullptr);
    struct Stop {
        const char* what;
        QWidget* focused;
        QWidget* shown;
    };
    // The order is the expected Tab order. The widget that takes the focus is often an inner part,
    // so the widget whose picture must change is listed beside it.
    const Stop stops[] = {
        {"skip missing files", form->skipMissingFilesBox()->button(), form->skipMissingFilesBox()},
        {"promo store file", form->promoStoreSelector()->button()->face(),
         form->promoStoreSelector()->button()},
        {"action cards file", form->promoActcardSelector()->button()->face(),
         form->promoActcardSelector()->button()},
        {"overview file", form->promoOverviewSelector()->button()->face(),
         form->promoOverviewSelector()->button()},
        {"log panel", w.runner()->findChild<QVLogViewer*>()->view(),
         w.runner()->findChild<QVLogViewer*>()},
        {"start", w.runner()->startButton()->face(), w.runner()->startButton()},
        {"language", page->localePicker()->combo(), page->localePicker()},
        {"theme", toggle->button(), toggle},
    };
    form->reservesInput()->editor()->setFocus(Qt::TabFocusReason);
    std::vector<std::string> walked;
    std::size_t next = 0;
    // Thirty presses for eight stops leave room for focusable widgets that are not in the table,
    // while a focus that is stuck still ends the loop.
    for (int press = 0; press < 30 && next < std::size(stops); ++press) {
        const Stop& stop = stops[next];
        // Taken anew before each press, so the picture compared below differs only by what that
        // one Tab did.
        const QImage before = stop.shown->grab().toImage();
        keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        walked.push_back(focused ? focused->metaObject()->className() : "none");
        // An unlisted widget uses up a press but keeps the same stop pending. A listed stop
        // reached too early is not counted either, so a wrong order ends in the assertion below.
        if (focused != stop.focused) continue;
        EXPECT_NE(stop.shown->grab().toImage(), before) << stop.what << " shows no focus";
        ++next;
    }
    std::string path;
    for (const auto& s : walked) path += s + " ";
    // The message is built only on failure, when next is below the table size, so stops[next]
    // stays in range.
    ASSERT_EQ(next, std::size(stops)) << "stuck before " << stops[next].what << "; walked " << path;
}

TEST(Keyboard, SpaceAndEnterWorkTheFocusedControls) {
    Project project;
    // Atomic because the worker callback does not run on the test's thread.
    std::atomic<int> runs = 0;
    JobWindow w([&runs](std::shared_ptr<WorkerParameters>) { ++runs; }, "en_US",
                [&](BrimaPreprocessFormParametersProvider& m) {
                    m.setPromoStoreFile(project.storeFile);
                    m.setWeekNumber("12");
                });
    ASSERT_TRUE(activate(w.window.get()));
    BrimaPreprocessForm* form = w.form();

    // The check box toggles the model's flag, and stays focused to toggle it back.
    form->reservesInput()->editor()->setFocus(Qt::TabFocusReason);
    keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->skipMissingFilesBox()->button());
    keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(w.model->skipMissingFiles());
    ASSERT_TRUE(QApplication::focusWidget() != nullptr);
    // Focus is looked up again rather than remembered, so this press also shows that toggling left
    // it on a control that answers Return.
    keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(w.model->skipMissingFiles());

    // Enter on Start runs the job.
    w.runner()->startButton()->face()->setFocus(Qt::TabFocusReason);
    keyClick(w.runner()->startButton()->face(), Qt::Key_Enter);
    // This also holds when no run has started, so the count on the next line is what proves that
    // Enter started exactly one.
    ASSERT_TRUE(w.runEnded());
    EXPECT_EQ(runs.load(), 1);

    // Space on the theme switch changes the theme, and on the language opens its list.
    auto* toggle = w.window->findChild<QVDarkModeToggleButton*>();
    auto& mode = QVProvider<QVDarkModeModel>::of(w.runner());
    const ThemeMode before = mode.themeMode();
    toggle->button()->setFocus(Qt::TabFocusReason);
    keyClick(toggle->button(), Qt::Key_Space);
    EXPECT_NE(mode.themeMode(), before);
    QComboBox* combo = w.page()->localePicker()->combo();
    combo->setFocus(Qt::TabFocusReason);
    keyClick(combo, Qt::Key_Space);
    EXPECT_TRUE(combo->view()->isVisible());
    combo->hidePopup();
    // Toggled only if the key press really changed the mode; otherwise this would itself leave a
    // changed theme behind.
    if (mode.themeMode() != before) mode.toggleMode();
}
