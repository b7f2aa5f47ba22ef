// Images, SVG graphics and PDF pages are placed in their boxes, with their borders drawn
// from the box's corner: probed as rendered pixels.

#include "scripts/played_script.h"

namespace played_script {
namespace {

class Placement : public PlayedScriptTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(Placement, EachPlacedObjectFillsItsBox) {
    writeArtwork(dir());
    ASSERT_TRUE(fs::exists(dir() / "blue.png"));
    ASSERT_TRUE(playsToSoundPdf(GetParam()));
    const Raster raster(dir() / "out.pdf", 1, 72);
    ASSERT_TRUE(raster.valid());
    struct Probe {
        double x, y;
        Colour colour;
    };
    // Image, SVG and PDF page, each in a box 80 wide from x 10, 110 and 210; the image
    // and the PDF page with a red border of 2.
    for (const Probe& p :
         {Probe{50, 50, Colour::blue}, Probe{11, 50, Colour::red}, Probe{150, 50, Colour::red},
          Probe{250, 50, Colour::blue}, Probe{211, 50, Colour::red}, Probe{50, 95, Colour::white},
          Probe{100, 50, Colour::white}, Probe{200, 50, Colour::white}}) {
        const auto pixel = raster.at(p.x, p.y);
        EXPECT_TRUE(looksLike(pixel, p.colour)) << p.x << "," << p.y << ": " << show(pixel);
    }
}

INSTANTIATE_TEST_SUITE_P(Played, Placement, ::testing::Values("placement/every_placement.json"));

}  // namespace
}  // namespace played_script
