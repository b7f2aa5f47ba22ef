// Block definitions reach the page as block dictionaries (read back by qpdf), and a later
// document fills the blocks of that page as a template: images, PDF pages and text land
// in their blocks.

#include <map>

#include "scripts/played_script.h"

namespace played_script {
namespace {

class Templates : public PlayedScriptTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(Templates, DefinedBlocksAreFilledInTheirRectangles) {
    writeArtwork(dir());
    ASSERT_TRUE(playsToSoundPdf(GetParam()));
    std::string check;
    ASSERT_TRUE(qpdfCheckPasses(dir() / "template.pdf", &check)) << check;

    const std::string objects =
        runCommand("qpdf --qdf --object-streams=disable " + quoted(dir() / "template.pdf") + " -");
    for (const char* entry : {"/Subtype /Image", "/Subtype /PDF", "/Subtype /Text", "/Name /logo",
                              "/Name /art_0", "/Name /art_1", "/Name /title", "/Name /note"}) {
        EXPECT_NE(objects.find(entry), std::string::npos) << entry;
    }

    const fs::path out = dir() / "out.pdf";
    // The filled texts, and the block names the layout aid printed on the template.
    std::map<std::string, int> words;
    for (const Word& word : wordsOf(out)) ++words[word.text];
    for (const auto& [word, count] : std::map<std::string, int>{
             {"Filled", 1}, {"title", 2}, {"Info", 1}, {"note", 2}, {"logo", 1}, {"art_0", 1}}) {
        EXPECT_EQ(words[word], count) << word;
    }
    const Raster raster(out, 1, 72);
    ASSERT_TRUE(raster.valid());
    // The image block and both PDF blocks, each 10..90 high from x 10, 110 and 210.
    for (const double x : {50.0, 150.0, 250.0}) {
        EXPECT_TRUE(looksLike(raster.at(x, 50), Colour::blue))
            << x << ": " << show(raster.at(x, 50));
    }
}

INSTANTIATE_TEST_SUITE_P(Played, Templates, ::testing::Values("templates/define_and_fill.json"));

}  // namespace
}  // namespace played_script
