// Merged pages are turned by the box a viewer shows (TrimBox, else CropBox, else MediaBox,
// after /Rotate): with portrait wanted, every output page shows portrait.

#include <algorithm>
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

// Size as shown (pdfinfo's size turned by its rotation) of the given page.
std::pair<double, double> shownSizeOfPage(const fs::path& pdf, int page) {
    const std::string number = std::to_string(page);
    const std::string info =
        runCommand("pdfinfo -f " + number + " -l " + number + " " + quoted(pdf));
    double width = 0, height = 0;
    int rotation = 0;
    std::istringstream lines(info);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" size:") != std::string::npos && line.starts_with("Page")) {
            std::sscanf(line.c_str() + line.find(':') + 1, " %lf x %lf", &width, &height);
        } else if (line.find(" rot:") != std::string::npos && line.starts_with("Page")) {
            std::sscanf(line.c_str() + line.find(':') + 1, " %d", &rotation);
        }
    }
    if (rotation % 180 != 0) std::swap(width, height);
    return {width, height};
}

class ImportedPages : public PlayedScriptTest, public ::testing::WithParamInterface<Case> {};

// The same merge token gives the same page whatever the document merged before it: a
// page imported earlier with its boxes cloned is not taken for one opened without.
TEST_P(ImportedPages, SameTokenGivesTheSamePageAfterAnEarlierMerge) {
    writePdf(dir() / "art.pdf", {GetParam().page});
    ASSERT_TRUE(playsToSoundPdf("orientation/landscape_alone.json"));
    const auto alone = shownSizeOfPage(dir() / "out.pdf", 1);
    ASSERT_GT(alone.first, 0);
    fs::remove(dir() / "out.pdf");
    ASSERT_TRUE(playsToSoundPdf("orientation/landscape_after_clone.json"));
    const auto after = shownSizeOfPage(dir() / "out.pdf", 2);
    EXPECT_EQ(after, alone) << runCommand("pdfinfo -f 1 -l 2 -box " + quoted(dir() / "out.pdf"));
}

INSTANTIATE_TEST_SUITE_P(Played, ImportedPages,
                         ::testing::Values(Case{"portrait shown through /Rotate 90",
                                                "/MediaBox [0 0 300 200] /Rotate 90"},
                                           Case{"portrait page", "/MediaBox [0 0 200 300]"}));

}  // namespace
}  // namespace played_script
