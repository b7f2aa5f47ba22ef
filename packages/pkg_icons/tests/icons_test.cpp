/*
 * Checks the icon tables against each other, then renders icons and judges them by their pixels,
 * and last follows size and colour from the theme into a widget. Two helpers read the images: one
 * collects the colours of opaque pixels, the other counts the pixels with any coverage.
 */
#include <gtest/gtest.h>

#include <set>

#include "pkg_icons/qv_icon.h"
#include "pkg_icons/qv_svg_icon.h"
#include "pkg_state_management/qv_provider.h"
#include "pkg_themes/qv_theme_data.h"

namespace {

// Colours of the pixels the icon covers.
std::set<QRgb> inkColours(const QImage& image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Smoothed edge pixels are left out: their colour is stored multiplied by alpha, and
            // converting it back can round to a slightly different value.
            if (c.alpha() == 255) colours.insert(c.rgb());
        }
    }
    return colours;
}

int ink(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y).alpha() > 0;
    }
    return n;
}

}  // namespace

TEST(QVIconsTest, TablesCoverEveryMember) {
    int line = 0, glyph = 0;
    for (std::size_t i = 0; i < kQVIconsCount; ++i) {
        const auto icon = static_cast<QVIcons>(i);
        const bool hasLine = qvLineIcon(icon).has_value();
        const bool hasGlyph = qvIconGlyph(icon).has_value();
        // Two bools that differ mean exactly one table holds the member; being in both or in
        // neither fails.
        EXPECT_NE(hasLine, hasGlyph) << name(icon);
        line += hasLine;
        glyph += hasGlyph;
        if (hasLine) {
            EXPECT_FALSE(qvLineIcon(icon)->svg().empty()) << name(icon);
        }
        // Names must lead back to their member, so two members sharing a name would fail here.
        EXPECT_EQ(qvIconFromName(name(icon)), icon);
    }
    // With one table per member the totals add up to the member count, 205 + 97 = 302, so adding a
    // member means raising one of them.
    EXPECT_EQ(line, 205);
    EXPECT_EQ(glyph, 97);
    // export is a C++ keyword, hence the trailing underscore in the member, which the printed name
    // drops.
    EXPECT_EQ(toString(QVIcons::export_), "QVIcons.export");
    EXPECT_EQ(qvIconGlyph(QVIcons::distributionBlackColumns)->codePoint, 0xF113u);
    EXPECT_EQ(qvIconGlyph(QVIcons::distribution)->codePoint, 0xF118u);
    EXPECT_EQ(qvLineIcon(QVIcons::application)->name, "settings");
}

TEST(QVSvgIconTest, DrawsWithAThinnerStrokeInOneColour) {
    const std::string svg = qvLineIcon(QVIcons::folder)->svg();
    const QByteArray drawn = QVSvgIcon::thinned(svg);
    EXPECT_TRUE(drawn.contains("stroke-width=\"1.6\""));
    EXPECT_FALSE(drawn.contains("stroke-width=\"2\""));

    const QImage red = QVIcon::render(QVIcons::folder, QColor(255, 0, 0), 48);
    EXPECT_EQ(red.size(), QSize(48, 48));
    EXPECT_EQ(inkColours(red), (std::set<QRgb>{qRgb(255, 0, 0)}));
    // The thinner stroke covers less than the set's own width would.
    const QImage thick = QVSvgIcon::tint(QByteArray::fromStdString(svg), Qt::red, 48, 1.0);
    EXPECT_LT(ink(red), ink(thick));
}

TEST(QVIconTest, SharedPicturesAndGlyphFallback) {
    // The cache is keyed by member, so these are two separate drawings compared pixel by pixel.
    EXPECT_EQ(QVIcon::render(QVIcons::clear, Qt::black, 24),
              QVIcon::render(QVIcons::close, Qt::black, 24));
    EXPECT_GT(ink(QVIcon::render(QVIcons::gear, Qt::black, 100)), 0);
}

TEST(QVIconTest, TakesSizeAndColourFromTheAmbientIconTheme) {
    QVIcon plain(QVIcons::folder);
    EXPECT_EQ(plain.size(), QSize(24, 24));

    QVThemeData theme = QVThemeData::materialLight();
    theme.iconTheme.size = 18;
    theme.iconTheme.color = QColor(1, 2, 3);
    auto provider = qvProvideValue(std::make_shared<QVThemeData>(theme));
    auto* icon = new QVIcon(QVIcons::folder);
    // The icon measured itself without a parent; the 18 expected below arrives through
    // changeEvent, which measures again on a parent change.
    provider->setChild(icon);
    EXPECT_EQ(icon->size(), QSize(18, 18));
    EXPECT_EQ(icon->effectiveColor(), QColor(1, 2, 3));

    QVSvgIcon none(*qvLineIcon(QVIcons::folder), std::nullopt, 24);
    QVThemeData noColour = QVThemeData::materialLight();
    noColour.iconTheme.color.reset();
    QVThemeData::applyToApplication(noColour);
    // The widget was made before the theme was replaced; its colour is resolved at this call, so
    // the black fallback applies.
    EXPECT_EQ(none.effectiveColor(), QColor(0, 0, 0));
}
