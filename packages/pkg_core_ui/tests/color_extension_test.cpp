/*
 * Checks the colours made from texts, the darker and lighter shades, and the grey and contrast
 * colours. Where a shade is expected, the colour library computes it from a fixed number of steps,
 * so these tests pin how an amount becomes steps and not the library's own arithmetic.
 */
#include "pkg_core_ui/color_extension.h"

#include <gtest/gtest.h>

#include "pkg_colors/color_conversions.h"

TEST(ColorExtensionTest, FromTextIsStableAndCaseSensitive) {
    EXPECT_EQ(ColorExtension::fromText(""), QColor(0, 0, 0));
    EXPECT_EQ(ColorExtension::fromText("A"), QColor(0, 65, 0));  // green takes the low byte
    // "AB" = 65 * 31 + 66 = 2081 = 0x0821: blue 0x08, green 0x21
    EXPECT_EQ(ColorExtension::fromText("AB"), QColor(0, 0x21, 0x08));
    // The texts differ only in the case of one letter.
    EXPECT_NE(ColorExtension::fromText("brima"), ColorExtension::fromText("Brima"));
    // Long texts overflow 64 bits and still give a colour.
    const QColor c = ColorExtension::fromText(QString(200, QChar('z')));
    EXPECT_EQ(c.alpha(), 255);
}

TEST(ColorExtensionTest, DarkenAndLightenWorkOnThePercentOfTheAmount) {
    const QColor white(255, 255, 255);
    // An amount of 0 must give back the same colour, with no rounding loss from the conversions.
    EXPECT_EQ(ColorExtension::darken(QColor(10, 120, 200), 0), QColor(10, 120, 200));
    // 100 on the 0..255 scale is 39 lightness steps of the colour library.
    EXPECT_EQ(ColorExtension::darken(white, 100),
              RgbExtension::toColor(darken(RGB(255, 255, 255, 255), 39)));
    // Called without an amount, lighten must move 29 steps.
    EXPECT_EQ(ColorExtension::lighten(QColor(0, 0, 0)),
              RgbExtension::toColor(lighten(RGB(255, 0, 0, 0), 29)));
    const QColor grey = ColorExtension::darken(white, 100);
    // White has no hue, so a darker white must stay grey, with equal channels.
    EXPECT_EQ(grey.red(), grey.blue());
    EXPECT_LT(grey.red(), 255);
}

TEST(ColorExtensionTest, AlphaIsKeptExceptForTheContrastColour) {
    QColor half(200, 30, 30);
    half.setAlphaF(0.5);
    for (const QColor& c : {ColorExtension::darken(half, 30), ColorExtension::lighten(half),
                            ColorExtension::monochrome(half)}) {
        // An alpha of 0.5 reads back as 128 on the 0..255 scale.
        EXPECT_EQ(c.alpha(), 128);
    }
    // The expected white is opaque, and QColor compares alpha too, so the half transparency must
    // be dropped here.
    EXPECT_EQ(ColorExtension::mostContrastingBlackOrWhite(half), QColor(255, 255, 255));
    EXPECT_EQ(ColorExtension::mostContrastingBlackOrWhite(QColor(0xCF, 0xCF, 0xCF)),
              QColor(0, 0, 0));
    // Red is 0 and adds nothing: 54.004 + 20.292 = 74.296, cut to 74.
    EXPECT_EQ(ColorExtension::monochrome(QColor(0, 92, 178)).red(),
              static_cast<int>(0.587 * 92 + 0.114 * 178));
}
