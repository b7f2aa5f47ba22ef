// A page or file that cannot be placed is reported and the play goes on: the document is
// written, with the tokens after the failed placement drawn.

#include <ostream>

#include "scripts/played_script.h"

namespace played_script {
namespace {

struct Case {
    const char* fixture;
    const char* report;  // the error line the tool prints
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.fixture; }

class PlacementPolicy : public PlayedScriptTest, public ::testing::WithParamInterface<Case> {};

TEST_P(PlacementPolicy, NothingIsPlacedTheFailureIsReportedAndPlayGoesOn) {
    writePdf(dir() / "one.pdf", {"/MediaBox [0 0 100 100]"});
    player_test::writeFile(dir() / "not_a.pdf", "plain text, no PDF");
    ASSERT_TRUE(playsToSoundPdf(GetParam().fixture));
    EXPECT_NE(played.output.find(std::string("ControllerError ") + GetParam().report),
              std::string::npos)
        << played.output;
    const fs::path out = dir() / "out.pdf";
    // The rectangle after the failed placement is drawn; nothing is placed in its stead.
    const Raster raster(out, 1, 36);
    ASSERT_TRUE(raster.valid());
    EXPECT_TRUE(looksLike(raster.at(150, 150), Colour::red)) << show(raster.at(150, 150));
    EXPECT_TRUE(looksLike(raster.at(20, 20), Colour::white)) << show(raster.at(20, 20));
}

INSTANTIATE_TEST_SUITE_P(
    Played, PlacementPolicy,
    ::testing::Values(
        Case{"placement_policy/pdf_page_beyond.json", "Could not open pdi page 5, "},
        Case{"placement_policy/templatepdf_page_beyond.json", "Could not open pdi page 5, "},
        Case{"placement_policy/templatepdf_bad_source.json", "Could not open pdi document "},
        Case{"placement_policy/templateblock_bad_source.json", "Could not open pdi document "}));

}  // namespace
}  // namespace played_script
