// Style sheet entries in CSS form (text-align, color, sizes in px), alone or mixed with
// engine options, become engine options: the text is justified, coloured and sized as
// the entries say.

#include <map>

#include "scripts/played_script.h"

namespace played_script {
namespace {

// Words by their text (the last of a repeated text wins).
std::map<std::string, Word> wordsByText(const fs::path& pdf) {
    std::map<std::string, Word> words;
    for (const Word& word : wordsOf(pdf)) words[word.text] = word;
    return words;
}

class CssStyles : public PlayedScriptTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CssStyles, EntriesJustifyColourAndSizeTheText) {
    ASSERT_TRUE(playsToSoundPdf(GetParam()));
    const fs::path out = dir() / "out.pdf";
    const auto words = wordsByText(out);
    for (const char* word : {"reaches", "style", "web", "page.", "Every", "RED", "Big"}) {
        ASSERT_TRUE(words.contains(word)) << word;
    }
    // Justified: the full lines end at the frame's right edge (280), the last does not.
    for (const char* lineEnd : {"reaches", "style", "web"}) {
        EXPECT_NEAR(words.at(lineEnd).xMax, 280, 1) << lineEnd;
    }
    EXPECT_LT(words.at("page.").xMax, 200);
    // 30px against 12px.
    const auto height = [&](const char* word) { return words.at(word).yMax - words.at(word).yMin; };
    EXPECT_GT(height("Big"), 2 * height("Every"));
    const Raster raster(out, 1, 144);
    ASSERT_TRUE(raster.valid());
    const int redPixels = pixelsOf(raster, words.at("RED"), 200, Colour::red);
    EXPECT_GT(redPixels, 20);
}

INSTANTIATE_TEST_SUITE_P(Played, CssStyles,
                         ::testing::Values("css_styles/justify_colour_px.json",
                                           "css_styles/textflow_justify_colour_px.json",
                                           // engine options and CSS items in one entry
                                           "css_styles/mixed_entry.json",
                                           "css_styles/textflow_mixed_entry.json"));

}  // namespace
}  // namespace played_script
