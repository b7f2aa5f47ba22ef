// Values the output cannot hold end the script with an error that names them, and no
// PDF is left: coordinates beyond what PDF readers take, text frames without room.

#include <ostream>

#include "scripts/played_script.h"

namespace played_script {
namespace {

struct Case {
    const char* fixture;
    const char* error;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.fixture; }

class RefusedValues : public PlayedScriptTest, public ::testing::WithParamInterface<Case> {};

TEST_P(RefusedValues, ScriptEndsWithTheErrorAndNoPdf) {
    played = play(GetParam().fixture);
    EXPECT_NE(played.status, 0) << played.output;
    EXPECT_NE(played.output.find(GetParam().error), std::string::npos) << played.output;
    EXPECT_FALSE(fs::exists(dir() / "out.pdf"));
}

INSTANTIATE_TEST_SUITE_P(
    Played, RefusedValues,
    ::testing::Values(Case{"refused_values/huge_coordinates.json",
                           "Argument 1 of PDF_moveto (1000000000000"},
                      Case{"refused_values/negative_frame_width.json",
                           "Textframe without dimensions (or frame too small?)"},
                      Case{"refused_values/negative_frame_height.json",
                           "Textframe without dimensions (or frame too small?)"}));

}  // namespace
}  // namespace played_script
