/*
 * Checks the placement arithmetic on its own, without opening a document: an option string is
 * parsed, read into fit options and turned into a matrix, a placed size and a clip flag. A table
 * of cases drives the whole chain, while a second test covers position parsing and rejected
 * options.
 */
#include "fitting.h"
#include "engine_error.h"

#include <gtest/gtest.h>

using namespace pdfe;

namespace {

struct FitCase {
    double w0, h0;
    const char* opts;
    // Maps x to a*x + c*y + e and y to b*x + d*y + f. For orientate=west, {0, 1, -1, 0, 50, 0}
    // sends the corner (100, 50) to (0, 100).
    Matrix expected;
    // Extent after scaling and turning but before clipping: fitmethod=clip expects 100 x 50 even
    // in a 20 x 20 box.
    double width, height;
    bool clip;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in FitCase's namespace;
// otherwise failures show raw bytes.
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.w0 << "x" << c.h0 << " '" << c.opts << "'"; }

class Fit : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fit, MatrixSizeAndClip)
{
    const auto& c = GetParam();
    FitResult r = computeFit(c.w0, c.h0, readFitOptions(OptionList::parse(c.opts, "PDF_fit_image")));
    const Matrix& m = r.objectToUser;
    const Matrix& e = c.expected;
    // The first element names std::pair so the list's type can be deduced; the bare braces after
    // it convert to that type.
    for (auto [got, want] : {std::pair{m.a, e.a}, {m.b, e.b}, {m.c, e.c}, {m.d, e.d}, {m.e, e.e}, {m.f, e.f}})
        EXPECT_NEAR(got, want, 1e-4);
    EXPECT_NEAR(r.width, c.width, 1e-4);
    EXPECT_NEAR(r.height, c.height, 1e-4);
    EXPECT_EQ(r.clip, c.clip);
}

constexpr double barcodeScale = 124.724409 / 200;

// Meet takes the smaller box ratio and slice the larger: 40 x 100 sliced into 100 x 100 scales by
// max(2.5, 1), giving 100 x 250, and centring shifts it by (100 - 250) / 2 = -75. Auto shrinks but
// does not enlarge. Turning comes before fitting, so west compares 50 x 100 with the box.
INSTANTIATE_TEST_SUITE_P(
    Cases, Fit,
    ::testing::Values(
        FitCase{100, 50, "", {1, 0, 0, 1, 0, 0}, 100, 50, false},
        FitCase{100, 50, "scale=2", {2, 0, 0, 2, 0, 0}, 200, 100, false},
        FitCase{100, 50, "boxsize={50 50} fitmethod=meet", {0.5, 0, 0, 0.5, 0, 0}, 50, 25, false},
        FitCase{100, 50, "boxsize={50 50} fitmethod=meet position={center}", {0.5, 0, 0, 0.5, 0, 12.5}, 50, 25, false},
        FitCase{100, 50, "boxsize={50 50} fitmethod=entire", {0.5, 0, 0, 1, 0, 0}, 50, 50, false},
        FitCase{100, 50, "boxsize={50 50} fitmethod=auto", {0.5, 0, 0, 0.5, 0, 0}, 50, 25, false},
        FitCase{100, 50, "boxsize={200 200} fitmethod=auto position={100 100}", {1, 0, 0, 1, 100, 150}, 100, 50, false},
        FitCase{100, 50, "boxsize={20 20} fitmethod=clip", {1, 0, 0, 1, 0, 0}, 100, 50, true},
        // A 2:1 barcode into the 44 x 13 mm pick box: covers it, top edge kept, clipped.
        FitCase{200, 100, "fitmethod=slice position={top center} showborder=false boxsize={124.724409 36.850394}",
                {barcodeScale, 0, 0, barcodeScale, 0, 36.850394 - 100 * barcodeScale}, 124.724409, 100 * barcodeScale, true},
        FitCase{200, 100, "fitmethod=slice position={center bottom} boxsize={124.724409 48.188976}",
                {barcodeScale, 0, 0, barcodeScale, 0, 0}, 124.724409, 100 * barcodeScale, true},
        FitCase{40, 100, "fitmethod=slice position={center} boxsize={100 100}", {2.5, 0, 0, 2.5, 0, -75}, 100, 250, true},
        FitCase{100, 50, "orientate=west", {0, 1, -1, 0, 50, 0}, 50, 100, false},
        FitCase{100, 50, "orientate=east", {0, -1, 1, 0, 0, 100}, 50, 100, false},
        FitCase{100, 50, "orientate=south", {-1, 0, 0, -1, 100, 50}, 100, 50, false},
        FitCase{100, 50, "orientate=west boxsize={25 25} fitmethod=meet", {0, 0.25, -0.25, 0, 12.5, 0}, 12.5, 25, false}));

TEST(Fit, Positions)
{
    struct Case {
        const char* text;
        double h, v;
    };
    // Values are percentages. Keywords may come in either order, and a single number serves both
    // axes.
    const Case good[] = {{"{top center}", 50, 100}, {"{center bottom}", 50, 0}, {"{center}", 50, 50},
                         {"{left}", 0, 0},          {"{right top}", 100, 100},  {"{50 0}", 50, 0},
                         {"{0}", 0, 0},             {"{25}", 25, 25},           {"{bottom right}", 100, 0}};
    for (const auto& c : good) {
        // No case expects -1, so an output left unset fails.
        double h = -1, v = -1;
        ASSERT_TRUE(parsePosition(c.text, h, v)) << c.text;
        EXPECT_EQ(h, c.h) << c.text;
        EXPECT_EQ(v, c.v) << c.text;
    }
    for (const char* bad : {"{middle}", "{1 2 3}", "{top 50}", "{}"}) {
        double h, v;
        EXPECT_FALSE(parsePosition(bad, h, v)) << bad;
    }
    // Unknown keywords and a boxsize with one value must throw, not fall back to defaults.
    EXPECT_THROW(readFitOptions(OptionList::parse("position={upper}", "PDF_fit_graphics")), EngineError);
    EXPECT_THROW(readFitOptions(OptionList::parse("fitmethod=stretch", "PDF_fit_graphics")), EngineError);
    EXPECT_THROW(readFitOptions(OptionList::parse("boxsize={1}", "PDF_fit_graphics")), EngineError);
}

} // namespace
