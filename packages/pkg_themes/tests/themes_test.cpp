/*
 * Checks the finished brand themes, the blending of extensions and the theme name table. The brand
 * tests read the shared singletons and compare colours, sizes and extensions, using the
 * ColorExtension helpers where a colour is derived. The blending tests build small extensions by
 * hand, so their expected numbers can be worked out directly.
 */
#include <gtest/gtest.h>

#include "pkg_core_ui/color_extension.h"
#include "pkg_themes/brand_themes.h"
#include "pkg_themes/qv_theme_extensions.h"
#include "pkg_themes/qv_theme_model.h"

namespace {
QColor argb(unsigned int v) { return QColor::fromRgba(v); }
using ColorExtension::monochrome;
}  // namespace

TEST(QVThemeModelTest, ShowsTheVelmoraBrandInBothVariants) {
    QVThemeModel model;
    // One pair for each QVTheme value; adding a brand changes this count.
    EXPECT_EQ(model.themes().size(), 8u);
    const QVThemeData& light = model.light();
    EXPECT_EQ(light.colorScheme.primary, argb(0xFF005CB2));
    EXPECT_EQ(light.primaryColor, argb(0xFF005CB2));
    EXPECT_EQ(light.colorScheme.secondary, argb(0xFF00ADF0));
    EXPECT_EQ(light.colorScheme.tertiary, argb(0xFFCCF1FF));
    EXPECT_EQ(light.floatingActionButtonBackground, argb(0xFFED2E1C));
    EXPECT_EQ(light.tabIndicator, argb(0xFFED2E1C));
    EXPECT_EQ(light.scaffoldBackgroundColor, argb(0xFFFFFFFF));
    EXPECT_EQ(light.cardColor, argb(0xFFFFFFFF));
    EXPECT_EQ(light.colorScheme.onPrimary, argb(0xFFFFFFFF));
    EXPECT_TRUE(light.isLight());

    const QVThemeData& dark = model.dark();
    EXPECT_FALSE(dark.isLight());
    // Dark colours are expected to be the light brand colours passed through monochrome, so the
    // test follows the helper if its formula changes.
    EXPECT_EQ(dark.colorScheme.primary, monochrome(argb(0xFF005CB2)));
    EXPECT_EQ(dark.colorScheme.secondary, monochrome(argb(0xFF00ADF0)));
    EXPECT_EQ(dark.floatingActionButtonBackground, monochrome(argb(0xFFED2E1C)));
    EXPECT_EQ(dark.canvasColor, argb(0xFF000000));
    EXPECT_EQ(dark.dialogBackground, dark.colorScheme.primary);
    // The model always hands out the Velmora pair.
    EXPECT_EQ(&model.light(), &ThemeVelmora::instance().light());
}

TEST(BaseThemeTest, AddsButtonAndDialogExtensionsWhereTheBrandHasNone) {
    for (const QVThemeData* theme :
         {&ThemeVelmora::instance().light(), &ThemeVelmora::instance().dark()}) {
        const auto* button = theme->extension<QVButtonThemeExtension>();
        // ASSERT rather than EXPECT, because the lines below dereference the pointer and the test
        // must stop here if it is null.
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->minWidth, 50);
        EXPECT_EQ(button->minHeight, 50);
        EXPECT_EQ(button->thirdSize, 10);
        EXPECT_EQ(button->spacing, 5);
        // An unset flag is distinct from false, so the default extension must leave it empty.
        EXPECT_FALSE(button->showIconWithLabel.has_value());
        const auto* dialog = theme->extension<QVDialogThemeExtension>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->onGreyColor, argb(0xFF000000));
    }
    const auto& brakstad = ThemeBrakstad::instance().light();
    int buttons = 0;
    // Counts the entries because a lookup by type would not reveal a second button extension added
    // beside the brand's own.
    for (const auto& e : brakstad.extensions) {
        if (dynamic_cast<const QVButtonThemeExtension*>(e.get())) ++buttons;
    }
    EXPECT_EQ(buttons, 1);
    // 37.5 tells the brand's extension from the default one, whose height is 50.
    EXPECT_EQ(brakstad.extension<QVButtonThemeExtension>()->minHeight, 37.5);
    EXPECT_NE(brakstad.extension<QVApplicationScaffoldThemeExtension>(), nullptr);
}

TEST(BaseThemeTest, BrandOverridesTakePartInTheDerivation) {
    const auto& dark = ThemeBrakstad::instance().dark();
    // The expected shade is white put through darken, which pins the derivation and not just a
    // final colour.
    EXPECT_EQ(dark.appBarTheme.backgroundColor, ColorExtension::darken(argb(0xFFFFFFFF), 100));
    EXPECT_EQ(dark.appBarTheme.foregroundColor, argb(0xFF000000));
    EXPECT_EQ(dark.iconTheme.color, argb(0xFFC0C0C0));
    EXPECT_EQ(ThemeBrakstad::instance().light().appBarTheme.backgroundColor, argb(0xFFF7F7F7));
    EXPECT_EQ(ThemeTavik::instance().light().appBarTheme.foregroundColor, argb(0xFF1E358C));
    // Zelt's app bar: white, with its own foreground in light.
    EXPECT_EQ(ThemeZelt::instance().light().appBarTheme.backgroundColor, argb(0xFFFFFFFF));
    EXPECT_EQ(ThemeZelt::instance().light().appBarTheme.foregroundColor, argb(0xFFE4007A));
    // Zelt has a filled button theme with no radius in it, which differs from a radius of 0.
    EXPECT_FALSE(ThemeZelt::instance().light().filledButtonTheme->radius.has_value());
    EXPECT_EQ(ThemeVelmora::instance().light().filledButtonTheme->radius, 5);
}

TEST(BaseThemeTest, TextThemesAreResizedAndTitlesShareOneStyle) {
    const auto& light = ThemeVelmora::instance().light();
    EXPECT_EQ(light.textTheme.bodyLarge.fontSize, 16);
    // The plain Material typography uses 22 for this style, so 18 shows that the resizing took
    // place.
    EXPECT_EQ(light.textTheme.titleLarge.fontSize, 18);
    EXPECT_EQ(light.textTheme.titleSmall.fontWeight, 500);
    // Titles have the same colour in both text themes, while body text must still differ between
    // them.
    EXPECT_EQ(light.primaryTextTheme.titleMedium.color, light.textTheme.titleLarge.color);
    EXPECT_NE(light.primaryTextTheme.bodyMedium.color, light.textTheme.bodyMedium.color);
}

TEST(QVThemeExtensionTest, LerpBlendsNumbersAndColoursAndTakesTheTargetsFlags) {
    QVButtonThemeExtension from;
    from.minWidth = 50, from.minHeight = 50, from.thirdSize = 10, from.spacing = 5;
    QVButtonThemeExtension to = from;
    to.minHeight = 37.5;
    // All three flags are set to false here but stay unset in from, so the blend reveals which
    // side they came from.
    to.firstFlag = to.showIconWithLabel = to.iconButtonFlag = false;
    // lerp returns a pointer to the base type; the cast gives null if the blend produced another
    // class.
    auto mid = std::dynamic_pointer_cast<const QVButtonThemeExtension>(from.lerp(&to, 0.5));
    ASSERT_TRUE(mid);
    // 50 + (37.5 - 50) * 0.5 = 43.75.
    EXPECT_DOUBLE_EQ(*mid->minHeight, 43.75);
    EXPECT_EQ(mid->showIconWithLabel, false);

    QVDrawerMenuThemeExtension a, b;
    a.firstColor = argb(0xFF000000);
    b.firstColor = argb(0xFFFFFFFF);
    auto drawer = std::dynamic_pointer_cast<const QVDrawerMenuThemeExtension>(a.lerp(&b, 0.5));
    // Neither side sets this colour, so the blend must not invent a transparent one.
    EXPECT_FALSE(drawer->secondColor.has_value());
    // Halfway from 0 to 255 is 127.5, and the fraction is dropped, not rounded up.
    EXPECT_EQ(drawer->firstColor->red(), 127);

    auto same = from.lerp(&a, 0.3);  // another class: this value itself
    EXPECT_EQ(*std::dynamic_pointer_cast<const QVButtonThemeExtension>(same), from);
}

TEST(QVThemeTest, NameTable) {
    EXPECT_EQ(toString(QVTheme::TesseloMediaManager), "QVTheme.TesseloMediaManager");
    // The lookup takes the bare name, not the prefixed form that toString returns.
    EXPECT_EQ(qvThemeFromName("Velmora"), QVTheme::Velmora);
}
