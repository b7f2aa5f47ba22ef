// Shapes and their clips land where their coordinates say, on top-down and bottom-up
// pages alike, and are painted as their Fill and Stroke tokens say (their own, or those
// of the Strokefillcontext they belong to): probed as rendered pixels.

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
    double pageHeight = 200;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.fixture; }

class Shapes : public PlayedScriptTest, public ::testing::WithParamInterface<Case> {};

TEST_P(Shapes, PixelsShowTheShapeWhereItsCoordinatesPutIt) {
    const Case& c = GetParam();
    ASSERT_TRUE(playsToSoundPdf(c.fixture));
    const fs::path out = dir() / "out.pdf";
    const Raster raster(out, 1, 72);
    ASSERT_TRUE(raster.valid());
    const double pageHeight = c.pageHeight;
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

// A shape without paint tokens, and a Strokefillcontext without any, paint nothing and
// leave the script going: the red square after them is drawn.
const std::vector<Probe> kUnpainted = {
    {50, 50, Colour::white}, {50, 150, Colour::white}, {150, 150, Colour::red}};

// A blue context with squares at 20..80 20..80 and 20..80 120..180 and, between them, a
// square at 120..180 20..80 with a red Fill of its own: its red stays its own.
const std::vector<Probe> kOwnFill = {
    {50, 50, Colour::blue}, {150, 50, Colour::red}, {50, 150, Colour::blue}};

// A path (20..80) in a context that fills blue; with a red Stroke of width 6 next to a
// rectangle (120..180 20..80).
const std::vector<Probe> kPathFilled = {{50, 50, Colour::blue}, {50, 90, Colour::white}};
const std::vector<Probe> kPathFilledStroked = {
    {50, 50, Colour::blue}, {20, 50, Colour::red}, {150, 50, Colour::blue}, {180, 50, Colour::red}};

// Every shape token with its Fill and Stroke tokens on a page of 400 by 400.
const std::vector<Probe> kEveryShape = {
    {65, 365, Colour::blue},   {35, 335, Colour::red},    {65, 335, Colour::white},  // arcs
    {150, 350, Colour::blue},  {150, 395, Colour::white},                            // circle
    {250, 350, Colour::blue},  {250, 378, Colour::white},                            // ellipse
    {350, 350, Colour::red},   {380, 320, Colour::white},                            // line
    {50, 250, Colour::blue},   {150, 250, Colour::blue},   // polygon, polyline
    {250, 230, Colour::blue},  {215, 285, Colour::white},  // shape
    {350, 230, Colour::blue},                              // triangle
    {50, 150, Colour::blue},   {4, 104, Colour::white},    // rounded rectangle
    {150, 150, Colour::blue},                              // path
    {225, 150, Colour::blue},  {275, 150, Colour::blue},  {210, 150, Colour::red},  // context
    {250, 150, Colour::white}, {50, 50, Colour::red},     {10, 10, Colour::white},  // circle clip
    {150, 50, Colour::red},    {110, 10, Colour::white},   // rectangle clip
    {250, 50, Colour::red},    {250, 75, Colour::white}};  // ellipse clip

INSTANTIATE_TEST_SUITE_P(
    Played, Shapes,
    ::testing::Values(Case{"shapes/rounded_rectangle_top_down.json", true, kRounded},
                      Case{"shapes/rounded_rectangle_bottom_up.json", false, kRounded},
                      Case{"shapes/ellipse_clip_bottom_up.json", false, kClip},
                      Case{"shapes/ellipse_clip_top_down.json", true, kClip},
                      Case{"shapes/path_bottom_up.json", false, kPath},
                      Case{"shapes/unpainted_shape.json", false, kUnpainted},
                      Case{"shapes/empty_context.json", false, kUnpainted},
                      Case{"shapes/own_fill_in_context.json", false, kOwnFill},
                      Case{"shapes/path_in_context_fill.json", false, kPathFilled},
                      Case{"shapes/path_in_context_fill_stroke.json", false, kPathFilledStroked},
                      Case{"shapes/every_shape.json", false, kEveryShape, 400}));

}  // namespace
}  // namespace played_script
