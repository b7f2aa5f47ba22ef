// Shapes and their clips land where their coordinates say, on top-down and bottom-up
// pages alike: probed as rendered pixels.

#include <ostream>

#include "scripts/played_script.h"

namespace played_script {
namespace {

struct Probe {
    double x, y;  // in the page's own coordinates
    Colour colour;
};

struct Case {
    const char* fixture;
    bool topdown;
    std::vector<Probe> probes;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.fixture; }

class Shapes : public PlayedScriptTest, public ::testing::WithParamInterface<Case> {};

TEST_P(Shapes, PixelsShowTheShapeWhereItsCoordinatesPutIt) {
    const Case& c = GetParam();
    ASSERT_TRUE(playsToSoundPdf(c.fixture));
    const fs::path out = dir() / "out.pdf";
    const Raster raster(out, 1, 72);
    ASSERT_TRUE(raster.valid());
    const double pageHeight = 200;
    for (const Probe& p : c.probes) {
        const auto pixel = raster.at(p.x, c.topdown ? pageHeight - p.y : p.y);
        EXPECT_TRUE(looksLike(pixel, p.colour)) << p.x << "," << p.y << ": " << show(pixel);
    }
}

// A rectangle 20..180 x 20..120 with corners of radius 20: every edge band is filled
// (a concave outline leaves them empty), the very corners are not.
const std::vector<Probe> kRounded = {{100, 25, Colour::blue},  {100, 115, Colour::blue},
                                     {25, 70, Colour::blue},   {175, 70, Colour::blue},
                                     {100, 70, Colour::blue},  {22, 22, Colour::white},
                                     {178, 118, Colour::white}};

// A clip ellipse at 100 60 with radii 40 and 20, filled through by a page-wide rectangle.
const std::vector<Probe> kClip = {{100, 60, Colour::blue},  {135, 60, Colour::blue},
                                  {100, 75, Colour::blue},  {100, 90, Colour::white},
                                  {150, 60, Colour::white}, {190, 110, Colour::white}};

// The path's square 20..60.
const std::vector<Probe> kPath = {
    {40, 22, Colour::blue}, {40, 58, Colour::blue}, {40, 65, Colour::white}};

INSTANTIATE_TEST_SUITE_P(
    Played, Shapes,
    ::testing::Values(Case{"shapes/rounded_rectangle_top_down.json", true, kRounded},
                      Case{"shapes/rounded_rectangle_bottom_up.json", false, kRounded},
                      Case{"shapes/ellipse_clip_bottom_up.json", false, kClip},
                      Case{"shapes/ellipse_clip_top_down.json", true, kClip},
                      Case{"shapes/path_bottom_up.json", false, kPath}));

}  // namespace
}  // namespace played_script
