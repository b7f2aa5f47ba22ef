// Paths and texts from outside reach the engine's option lists braced: folders with blanks,
// annotation texts with blanks and stray braces no longer fail the document.

#include <functional>
#include <ostream>

#include "scripts/played_script.h"

namespace played_script {
namespace {

struct Case {
    const char* what;
    const char* fixture;
    std::function<std::vector<std::string>(const fs::path& dir)> prepare;  // gives the env
    std::vector<std::string> inOutput;  // texts qpdf --json shows in the written file
    const char* alsoWritten = nullptr;  // a file the play makes beside the document
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class OptionTexts : public PlayedScriptTest, public ::testing::WithParamInterface<Case> {};

TEST_P(OptionTexts, DocumentIsWrittenWithTheTextsAsGiven) {
    const Case& c = GetParam();
    const std::vector<std::string> env = c.prepare(dir());
    ASSERT_TRUE(playsToSoundPdf(c.fixture, env));
    const fs::path out = dir() / "out.pdf";
    const std::string json = runCommand("qpdf --json " + quoted(out));
    for (const std::string& text : c.inOutput) {
        EXPECT_NE(json.find(text), std::string::npos) << text << " in\n" << json;
    }
    if (c.alsoWritten) {
        EXPECT_TRUE(fs::exists(dir() / c.alsoWritten)) << c.alsoWritten;
    }
}

std::vector<std::string> blankFolders(const fs::path& dir) {
    const fs::path spaced = dir / "a b";
    fs::create_directories(spaced);
    return {"TMPDIR=" + spaced.string(), "HOME=" + spaced.string()};
}

std::vector<std::string> nothing(const fs::path&) { return {}; }

std::vector<std::string> notedArtwork(const fs::path& dir) {
    writePdf(dir / "noted.pdf",
             {"/MediaBox [0 0 200 200] /Annots [<< /Type /Annot /Subtype /Text "
              "/Rect [10 10 60 60] /Contents (Price } x=1 {) /NM (my note) /T (Ann) >>]"});
    return {};
}

INSTANTIATE_TEST_SUITE_P(Played, OptionTexts,
                         ::testing::Values(
                             // The engine log goes to the downloads folder of a home with a blank.
                             Case{"temp and home folders with a blank",
                                  "option_texts/blank_page.json",
                                  blankFolders,
                                  {},
                                  "a b/Downloads/pdflib.log"},
                             Case{"annotation texts with blanks and braces",
                                  "option_texts/annotation_texts.json",
                                  nothing,
                                  {"\"u:my note\"", "x=1", "{kept}"}},
                             Case{"copied annotation texts",
                                  "option_texts/merged_annotations.json",
                                  notedArtwork,
                                  {"\"u:my note\"", "x=1", "\"u:Ann\""}}));

}  // namespace
}  // namespace played_script
