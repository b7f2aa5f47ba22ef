/*
 * Pins the feedback theme's colours and brightness for three ways of building it, then the choice
 * between a light and a dark theme. The first test builds a default object, one with only the
 * sheet colour set, and the dark preset, and compares them with fixed values. The second runs a
 * table of modes through chooseFeedbackTheme and checks which object comes back.
 */
#include <gtest/gtest.h>

#include "tp_feedback/feedback_theme.h"

namespace {

TEST(FeedbackThemeTest, DefaultsAndDerivedValues) {
    const FeedbackThemeData plain;
    EXPECT_EQ(plain.background, QColor(0x9E9E9E));
    EXPECT_EQ(plain.feedbackSheetColor, QColor(0xFAFAFA));
    EXPECT_EQ(plain.brightness, FeedbackBrightness::light);
    EXPECT_EQ(plain.dragHandleColor, QColor(255, 255, 255, 97));
    EXPECT_EQ(plain.colorScheme,
              FeedbackThemeData::baselineScheme(FeedbackBrightness::light, QColor(0x9E9E9E)));
    EXPECT_EQ(plain.colorScheme.primary, QColor(0x6200EE));
    EXPECT_EQ(plain.sheetHeightShare, 0.25);
    EXPECT_EQ(plain.activeModeColor, QColor(0x2196F3));
    EXPECT_EQ(plain.penColors[0], QColor(0xF44336));
    EXPECT_EQ(plain.penColors[3], QColor(0xFFEB3B));

    // Only the sheet colour is set, so the dark brightness and the scheme's primary colour checked
    // below have to be derived from 0x303030.
    FeedbackThemeData::Options darkSheet;
    darkSheet.feedbackSheetColor = QColor(0x303030);
    const FeedbackThemeData estimated(darkSheet);
    EXPECT_EQ(estimated.brightness, FeedbackBrightness::dark);
    EXPECT_EQ(estimated.dragHandleColor, QColor(0, 0, 0, 66));
    EXPECT_EQ(estimated.colorScheme.primary, QColor(0xBB86FC));

    const FeedbackThemeData dark = FeedbackThemeData::dark();
    EXPECT_EQ(dark.background, QColor(0x616161));
    EXPECT_EQ(dark.brightness, FeedbackBrightness::dark);
    EXPECT_EQ(dark.dragHandleColor, QColor(255, 255, 255, 97));
    EXPECT_EQ(dark.bottomSheetDescriptionColor, QColor(Qt::white));
    EXPECT_EQ(dark.colorScheme.surface, QColor(0x616161));
    EXPECT_EQ(dark.colorScheme.background, QColor(0x121212));
}

TEST(FeedbackThemeTest, ThemeFollowsModeAndPlatform) {
    const FeedbackThemeData light;
    const FeedbackThemeData dark = FeedbackThemeData::dark();
    struct Case {
        FeedbackThemeMode mode;
        bool platformDark;
        bool withDark;
        bool expectDark;
    };
    // The fourth row asks for dark mode without a dark theme, and the light one must come back
    // instead of a null dereference.
    const Case cases[] = {
        {FeedbackThemeMode::system, true, true, true},
        {FeedbackThemeMode::system, false, true, false},
        {FeedbackThemeMode::dark, false, true, true},
        {FeedbackThemeMode::dark, true, false, false},
        {FeedbackThemeMode::light, true, true, false},
    };
    for (const auto& c : cases) {
        // Bound by reference because the check below compares addresses; a copy would never equal
        // &dark.
        const auto& chosen =
            chooseFeedbackTheme(c.mode, light, c.withDark ? &dark : nullptr, c.platformDark);
        EXPECT_EQ(&chosen == &dark, c.expectDark)
            << static_cast<int>(c.mode) << " " << c.platformDark << " " << c.withDark;
    }
}

}  // namespace
