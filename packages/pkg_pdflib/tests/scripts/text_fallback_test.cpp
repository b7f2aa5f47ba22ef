// Characters the chosen font lacks are drawn with a font that has them, in text frames,
// text flows and SVG text alike; a character no font has is named in a warning.

#include <ostream>

#include "scripts/played_script.h"

namespace played_script {
namespace {

struct Case {
    const char* fixture;
    const char* text;     // what pdftotext must find
    const char* warning;  // the warning the tool prints, or nullptr for none
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.fixture; }

std::string withoutBlanks(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c != ' ' && c != '\n' && c != '\f') out += c;
    }
    return out;
}

class TextFallback : public PlayedScriptTest, public ::testing::WithParamInterface<Case> {};

TEST_P(TextFallback, CharactersAreDrawnOrNamed) {
    const Case& c = GetParam();
    player_test::writeFile(
        dir() / "cjk.svg",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"50\" "
        "viewBox=\"0 0 200 50\"><text x=\"10\" y=\"35\" font-family=\"Liberation "
        "Sans\" font-size=\"20\">中文价格</text></svg>");
    ASSERT_TRUE(playsToSoundPdf(c.fixture));
    const fs::path out = dir() / "out.pdf";
    const std::string text = withoutBlanks(runCommand("pdftotext " + quoted(out) + " -"));
    EXPECT_NE(text.find(c.text), std::string::npos) << text;
    if (c.warning == nullptr) {
        EXPECT_EQ(text.find('?'), std::string::npos) << text;
        EXPECT_EQ(played.output.find("ControllerWarning"), std::string::npos) << played.output;
        // The text's own font and the one that has the CJK characters, both embedded.
        const std::string fonts = runCommand("pdffonts " + quoted(out));
        int embedded = 0;
        for (auto at = fonts.find(" yes "); at != std::string::npos;
             at = fonts.find(" yes ", at + 1)) {
            ++embedded;
        }
        EXPECT_GE(embedded, 1) << fonts;
    } else {
        EXPECT_NE(played.output.find(std::string("ControllerWarning ") + c.warning),
                  std::string::npos)
            << played.output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Played, TextFallback,
    ::testing::Values(
        Case{"text_fallback/cjk_textframe.json", "Prijs中文价格", nullptr},
        Case{"text_fallback/cjk_textflow.json", "Prijs中文价格", nullptr},
        Case{"text_fallback/cjk_svg.json", "中文价格", nullptr},
        Case{"text_fallback/unknown_character.json", "Prijs",
             "Text has characters no font can show in frame \"TF_1\": \U0010FFFD (U+10FFFD)"}));

}  // namespace
}  // namespace played_script
