/*
 * Checks the colours and item themes of the app bar, its divider and the scaffold, and the
 * scaffold's binding to its model. Themes are applied to the whole application, so the tests that
 * switch them put materialLight back as their last step.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>

#include "pkg_application_scaffold/qv_app_bar.h"
#include "pkg_application_scaffold/qv_scaffold.h"
#include "pkg_application_scaffold/qv_scaffold_model.h"
#include "pkg_core_ui/color_extension.h"
#include "pkg_state_management/qv_provider.h"
#include "pkg_themes/qv_theme_extensions.h"
#include "pkg_themes/qv_theme_model.h"

TEST(QVAppBarTest, ItemsSeeOnlyTheBarsButtonExtension) {
    QVThemeModel model;
    // Must precede the bar, whose constructor copies the current theme for its items.
    QVThemeData::applyToApplication(model.light());
    auto* item = new QLabel("item");
    QVAppBar bar({new QLabel("BRIMA - pre-process")}, {item});
    EXPECT_EQ(bar.height(), 56);
    const QVThemeData& itemTheme = QVThemeData::of(item);
    EXPECT_EQ(itemTheme.extensions.size(), 1u);
    const auto* buttons = itemTheme.extension<QVButtonThemeExtension>();
    ASSERT_NE(buttons, nullptr);
    // The bar sets three flags on the extension and leaves its other values unset.
    EXPECT_FALSE(buttons->minWidth.has_value());
    EXPECT_EQ(buttons->showIconWithLabel, true);
    EXPECT_EQ(itemTheme.extension<QVDialogThemeExtension>(), nullptr);
    // Both sides follow one rule: the app bar's foreground, or onSurface when it has none.
    EXPECT_EQ(itemTheme.iconTheme.color, bar.foregroundColor());
    EXPECT_EQ(bar.backgroundColor(), QColor(0x00, 0x5C, 0xB2));
    EXPECT_EQ(bar.foregroundColor(), QColor(255, 255, 255));

    QVAppBar titleOnly({new QLabel("title")});
    EXPECT_FALSE(titleOnly.hasActions());
    QVThemeData::applyToApplication(QVThemeData::materialLight());
}

TEST(QVAppBarTest, DividerColourFollowsTheScheme) {
    QVThemeModel model;
    QVThemeData::applyToApplication(model.light());
    QVAppBarActionsDivider divider;
    EXPECT_EQ(divider.width(), 20);
    EXPECT_EQ(divider.lineColor(), model.light().dividerColor);
    QVThemeData::applyToApplication(model.dark());
    // The same divider gives the new colour without any event being processed, because lineColor()
    // looks the theme up on each call.
    EXPECT_EQ(divider.lineColor(),
              ColorExtension::mostContrastingBlackOrWhite(model.dark().dividerColor));
    QVThemeData::applyToApplication(QVThemeData::materialLight());
}

TEST(QVScaffoldTest, RefreshesWhenTheModelNotifies) {
    auto model = std::make_shared<QVScaffoldModel>();
    auto provider = qvProvideValue(model);
    // Built without a parent, so the constructor's attempt to bind finds no provider.
    auto* scaffold = new QVScaffold(new QVAppBar({new QLabel("t")}), new QLabel("body"));
    EXPECT_EQ(scaffold->builds(), 0);  // not below its provider yet
    provider->setChild(scaffold);
    // Moving below the provider triggers the binding, and the consumer builds once straight away.
    EXPECT_EQ(scaffold->builds(), 1);
    model->notifyListeners();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    // One notification adds exactly one build, even after several rounds of event processing.
    EXPECT_EQ(scaffold->builds(), 2);
}

TEST(QVScaffoldTest, FollowsTheApplicationThemeWhenItSwitches) {
    QVThemeModel model;
    QVThemeData::applyToApplication(model.light());
    auto* title = new QLabel("BRIMA - pre-process");
    QVAppBar* bar = new QVAppBar({title});
    QVScaffold scaffold(bar, new QLabel("body"));
    scaffold.show();
    EXPECT_EQ(scaffold.palette().color(QPalette::Window), QColor(255, 255, 255));
    EXPECT_EQ(bar->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    // The title holds a palette of its own, set by the bar, so it is checked apart from the bar's.
    EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    QVThemeData::applyToApplication(model.dark());
    // Gives pending events a chance to run before the refreshed palettes are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(scaffold.palette().color(QPalette::Window), QColor(0, 0, 0));
    EXPECT_EQ(bar->backgroundColor(), model.dark().colorScheme.primary);
    EXPECT_EQ(title->palette().color(QPalette::WindowText),
              model.dark().appBarTheme.foregroundColor.value());
    QVThemeData::applyToApplication(QVThemeData::materialLight());
}
