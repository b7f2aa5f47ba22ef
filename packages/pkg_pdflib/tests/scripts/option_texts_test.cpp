// Paths and texts from outside reach the engine's option lists braced and escaped: folders
// with blanks, annotation texts with blanks, stray braces and backslashes reach the
// document exactly as given.

#include <functional>
#include <ostream>

#include "scripts/played_script.h"

namespace played_script {
namespace {

struct Case {
    const char* what;
    const char* fixture;
    std::function<std::vector<std::string>(const fs::path& dir)> prepare;  // gives the env
    std::vector<std::string> inOutput;  // entries qpdf --json shows in the written file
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

// The entry "<key>": "u:<text>" as qpdf --json writes an annotation's text string.
std::string textEntry(const std::string& key, const std::string& text) {
    std::string json;
    for (char c : text) {
        if (c == '\\' || c == '"') json += '\\';
        json += c;
    }
    return "\"" + key + "\": \"u:" + json + "\"";
}

// Contents, name and title of the fixture's annotations, each the same text.
std::vector<std::string> sameTextEntries(const std::vector<std::string>& texts) {
    std::vector<std::string> entries;
    for (const std::string& text : texts) {
        for (const char* key : {"/Contents", "/NM", "/T"}) entries.push_back(textEntry(key, text));
    }
    return entries;
}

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
                             Case{"annotation texts with blanks, braces and backslashes",
                                  "option_texts/annotation_texts.json", nothing,
                                  sameTextEntries({"Price } x=1 {", "a\\b", "my note", "{x}"})},
                             Case{"copied annotation texts",
                                  "option_texts/merged_annotations.json",
                                  notedArtwork,
                                  {textEntry("/Contents", "Price } x=1 {"),
                                   textEntry("/NM", "my note"), textEntry("/T", "Ann")}}));

}  // namespace
}  // namespace played_script
