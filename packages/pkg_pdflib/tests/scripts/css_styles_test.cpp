// Style sheet entries in CSS form (text-align, color, sizes in px) become engine options:
// the text is justified, coloured and sized as the entries say.

#include <cstdio>
#include <map>

#include "scripts/played_script.h"

namespace played_script {
namespace {

struct Word {
    double xMin, yMin, xMax, yMax;
};

// Words of pdftotext -bbox by their text (the last of a repeated text wins).
std::map<std::string, Word> wordsOf(const fs::path& pdf) {
    std::map<std::string, Word> words;
    const std::string html = runCommand("pdftotext -bbox " + quoted(pdf) + " -");
    for (auto at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
        Word w{};
        char text[128] = {0};
        if (std::sscanf(html.c_str() + at,
                        "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%127[^<]", &w.xMin,
                        &w.yMin, &w.xMax, &w.yMax, text) == 5) {
            words[text] = w;
        }
    }
    return words;
}

class CssStyles : public PlayedScriptTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CssStyles, EntriesJustifyColourAndSizeTheText) {
    const Played played = play(GetParam());
    ASSERT_EQ(played.status, 0) << played.output;
    const fs::path out = dir() / "out.pdf";
    std::string check;
    EXPECT_TRUE(qpdfCheckPasses(out, &check)) << check;
    const auto words = wordsOf(out);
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
    const Word red = words.at("RED");
    const Raster raster(out, 1, 144);
    ASSERT_TRUE(raster.valid());
    int redPixels = 0;
    for (double x = red.xMin; x < red.xMax; x += 0.5) {
        for (double y = red.yMin; y < red.yMax; y += 0.5) {
            if (looksLike(raster.at(x, 200 - y), Colour::red)) ++redPixels;
        }
    }
    EXPECT_GT(redPixels, 20);
}

INSTANTIATE_TEST_SUITE_P(Played, CssStyles,
                         ::testing::Values("css_styles/justify_colour_px.json",
                                           "css_styles/textflow_justify_colour_px.json"));

}  // namespace
}  // namespace played_script
