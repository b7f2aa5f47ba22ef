// A Border's fill lies beneath its frame's text: the glyphs pdftotext finds show dark
// pixels on the filled background.

#include <cstdio>
#include <optional>

#include "scripts/played_script.h"

namespace played_script {
namespace {

struct Box {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // from the page's top, as pdftotext gives
};

// The first word's box of pdftotext -bbox.
std::optional<Box> firstWord(const fs::path& pdf) {
    const std::string html = runCommand("pdftotext -bbox " + quoted(pdf) + " -");
    const auto at = html.find("<word ");
    if (at == std::string::npos) return std::nullopt;
    Box box;
    if (std::sscanf(html.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"",
                    &box.xMin, &box.yMin, &box.xMax, &box.yMax) != 4) {
        return std::nullopt;
    }
    return box;
}

class BorderFill : public PlayedScriptTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BorderFill, TextStaysVisibleOnTheFill) {
    const Played played = play(GetParam());
    ASSERT_EQ(played.status, 0) << played.output;
    const fs::path out = dir() / "out.pdf";
    std::string check;
    EXPECT_TRUE(qpdfCheckPasses(out, &check)) << check;
    const auto word = firstWord(out);
    ASSERT_TRUE(word.has_value());
    const double pageHeight = 200;
    const Raster raster(out, 1, 144);
    ASSERT_TRUE(raster.valid());
    int dark = 0, red = 0;
    for (double x = word->xMin; x < word->xMax; x += 0.5) {
        for (double y = word->yMin; y < word->yMax; y += 0.5) {
            const auto pixel = raster.at(x, pageHeight - y);
            if (looksLike(pixel, Colour::black)) ++dark;
            if (looksLike(pixel, Colour::red)) ++red;
        }
    }
    EXPECT_GT(red, 0) << "the fill is painted";
    EXPECT_GT(dark, 100) << "the text shows on the fill";
}

INSTANTIATE_TEST_SUITE_P(Played, BorderFill,
                         ::testing::Values("border_fill/bottom_up.json", "border_fill/top_down.json"));

}  // namespace
}  // namespace played_script
