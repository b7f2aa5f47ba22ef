// Merged pages are turned by the box a viewer shows (TrimBox, else CropBox, else MediaBox,
// after /Rotate): with portrait wanted, every output page shows portrait.

#include <ostream>
#include <sstream>

#include "scripts/played_script.h"

namespace played_script {
namespace {

struct Case {
    const char* what;
    const char* page;  // entries of the artwork's page dictionary
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// Width and height of the first page as shown, from pdfinfo's size and rotation.
std::pair<double, double> shownSize(const fs::path& pdf) {
    const std::string info = runCommand("pdfinfo " + quoted(pdf));
    double width = 0, height = 0;
    int rotation = 0;
    std::istringstream lines(info);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("Page size:")) {
            std::sscanf(line.c_str(), "Page size: %lf x %lf", &width, &height);
        } else if (line.starts_with("Page rot:")) {
            std::sscanf(line.c_str(), "Page rot: %d", &rotation);
        }
    }
    if (rotation % 180 != 0) std::swap(width, height);
    return {width, height};
}

class Orientation : public PlayedScriptTest, public ::testing::WithParamInterface<Case> {};

TEST_P(Orientation, PortraitWantedGivesPortraitShownPages) {
    writePdf(dir() / "art.pdf", {GetParam().page});
    ASSERT_TRUE(playsToSoundPdf("orientation/portrait_merge.json"));
    const fs::path out = dir() / "out.pdf";
    const auto [width, height] = shownSize(out);
    EXPECT_GT(width, 0);
    EXPECT_LT(width, height) << GetParam().what << "\n"
                             << runCommand("pdfinfo -box " + quoted(out));
}

INSTANTIATE_TEST_SUITE_P(
    Played, Orientation,
    ::testing::Values(Case{"landscape media box, no trim box", "/MediaBox [0 0 300 200]"},
                      Case{"landscape trim box shown portrait by /Rotate 90",
                           "/MediaBox [0 0 300 200] /TrimBox [0 0 300 200] /Rotate 90"},
                      Case{"landscape crop box in a portrait media box",
                           "/MediaBox [0 0 200 300] /CropBox [0 0 200 100]"},
                      Case{"portrait page", "/MediaBox [0 0 200 300] /TrimBox [10 10 190 290]"}));

}  // namespace
}  // namespace played_script
