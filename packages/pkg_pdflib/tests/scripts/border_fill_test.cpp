// A Border's fill lies beneath its frame's text: the glyphs pdftotext finds show dark
// pixels on the filled background.

#include "scripts/played_script.h"

namespace played_script {
namespace {

class BorderFill : public PlayedScriptTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BorderFill, TextStaysVisibleOnTheFill) {
    ASSERT_TRUE(playsToSoundPdf(GetParam()));
    const fs::path out = dir() / "out.pdf";
    const std::vector<Word> words = wordsOf(out);
    ASSERT_FALSE(words.empty());
    const Raster raster(out, 1, 144);
    ASSERT_TRUE(raster.valid());
    const int red = pixelsOf(raster, words.front(), 200, Colour::red);
    const int dark = pixelsOf(raster, words.front(), 200, Colour::black);
    EXPECT_GT(red, 0) << "the fill is painted";
    EXPECT_GT(dark, 100) << "the text shows on the fill";
}

INSTANTIATE_TEST_SUITE_P(Played, BorderFill,
                         ::testing::Values("border_fill/bottom_up.json",
                                           "border_fill/top_down.json"));

}  // namespace
}  // namespace played_script
