/*
 * Checks the theme model against the real preferences store, and the toggle button inside a
 * provider with taps and keys. All tests share the one stored "theme.mode", so each writes a known
 * text before it starts.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "pkg_core_ui/qv_preferences.h"
#include "pkg_dark_mode/qv_dark_mode_model.h"
#include "pkg_dark_mode/qv_dark_mode_toggle_button.h"
#include "pkg_state_management/qv_provider.h"
#include "pkg_widgets/qv_icon_button.h"

namespace {

// Writes past the model, so a test can also store texts the model itself would not save.
void store(const QString& value) { QVPreferences::set("theme.mode", value); }
std::optional<QString> stored() { return QVPreferences::getString("theme.mode"); }

void settle() {
    // Several rounds, since handling one event can post another.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

}  // namespace

TEST(QVDarkModeModelTest, ModeSurvivesARestart) {
    store("light");
    {
        QVDarkModeModel first;
        first.load();
        first.toggleMode();
        EXPECT_EQ(first.themeMode(), ThemeMode::dark);
    }
    EXPECT_EQ(stored(), QString("dark"));
    QVDarkModeModel next;  // the next run
    // Building a model does not read the store; it starts light until load is called.
    EXPECT_EQ(next.themeMode(), ThemeMode::light);
    next.load();
    EXPECT_EQ(next.themeMode(), ThemeMode::dark);
    EXPECT_EQ(stored(), QString("dark"));
}

TEST(QVDarkModeModelTest, LoadFollowsTheStoredText) {
    // What is stored before the load, the mode expected from it, and the text that must be stored
    // afterwards.
    struct Case {
        QString stored;
        ThemeMode mode;
        QString after;
    };
    // "system" differs from the starting light, so it switches to dark and the stored text becomes
    // "dark". "purple" names no mode, so the mode and the stored text both stay.
    for (const Case& c : std::vector<Case>{{"dark", ThemeMode::dark, "dark"},
                                           {"light", ThemeMode::light, "light"},
                                           {"system", ThemeMode::dark, "dark"},
                                           {"purple", ThemeMode::light, "purple"}}) {
        store(c.stored);
        QVDarkModeModel model;
        int notified = 0;
        QObject::connect(&model, &QVChangeNotifier::changed, [&] { ++notified; });
        model.load();
        EXPECT_EQ(model.themeMode(), c.mode) << c.stored.toStdString();
        EXPECT_EQ(stored(), c.after) << c.stored.toStdString();
        // Every row starts light, so ending dark means one switch and one notification; the other
        // rows must stay silent.
        EXPECT_EQ(notified, c.mode == ThemeMode::dark ? 1 : 0);
    }
}

TEST(QVDarkModeModelTest, TwoTogglesComeBack) {
    store("light");
    QVDarkModeModel model;
    model.toggleMode();
    model.toggleMode();
    EXPECT_EQ(model.themeMode(), ThemeMode::light);
    EXPECT_EQ(stored(), QString("light"));
}

TEST(QVDarkModeToggleButtonTest, IconShowsTheModeATapSwitchesTo) {
    store("light");
    auto model = std::make_shared<QVDarkModeModel>();
    auto provider = qvProvideValue(model);
    // Built without a parent, it finds no model yet; setChild below places it under the provider,
    // where it can bind.
    auto* toggle = new QVDarkModeToggleButton(24, QMargins(0, 0, 12, 0));
    // The icon size of 24 plus no padding above or below; the 12 is on the right and does not
    // count.
    EXPECT_EQ(toggle->height(), 24);
    provider->setChild(toggle);
    EXPECT_EQ(toggle->shownIcon(), QVIcons::darkMode);
    toggle->button()->click();
    EXPECT_EQ(model->themeMode(), ThemeMode::dark);
    // The model changes within the click, but the icon is checked only after pending events have
    // run.
    settle();
    EXPECT_EQ(toggle->shownIcon(), QVIcons::lightMode);
}

TEST(QVDarkModeToggleButtonTest, TabShowsAMarkAndTheKeyboardSwitches) {
    store("light");
    auto model = std::make_shared<QVDarkModeModel>();
    auto provider = qvProvideValue(model);
    auto* host = new QWidget;
    auto* layout = new QVBoxLayout(host);
    auto* input = new QLineEdit;
    auto* toggle = new QVDarkModeToggleButton(24, QMargins(0, 0, 12, 0));
    layout->addWidget(input);
    layout->addWidget(toggle);
    provider->setChild(host);
    provider->show();
    // Key focus needs an active window, and the wait below stops the test if the window does not
    // become active.
    QApplication::setActiveWindow(provider.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(provider.get()));
    // Focus starts in the field placed before the toggle, so one Tab must move it to the button.
    input->setFocus(Qt::TabFocusReason);
    // Taken while the button has no focus and compared after the Tab; the mode is the same in both
    // pictures, so a difference shows the focus mark.
    const QImage before = toggle->grab().toImage();
    QTest::keyClick(input, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), toggle->button());
    EXPECT_NE(toggle->grab().toImage(), before);
    // Starting from light, each key must switch exactly once: Space gives dark, Return light and
    // Enter dark. A key handled twice would leave the mode as it was and fail.
    const ThemeMode modes[] = {ThemeMode::dark, ThemeMode::light, ThemeMode::dark};
    const Qt::Key keys[] = {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(toggle->button(), keys[i]);
        EXPECT_EQ(model->themeMode(), modes[i]) << "key " << keys[i];
    }
    // Lets waiting events run while the widgets still exist.
    settle();
}
