/*
 * Checks the SVG path parser and the arc builder by writing the segments they give as one compact
 * string and comparing that with the expected text. A table of cases drives one parameterised
 * test, in which a null expectation means that the parser has to throw EngineError. Two arcs
 * appended directly check radius, direction and end points without the parser.
 */
#include "svg_path.h"
#include "engine_error.h"
#include "text_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace pdfe;

namespace {

// Segments as "m 0 0|l 10 0|c ...|h", numbers rounded to 3 decimals.
std::string render(const std::vector<PathSegment>& segs)
{
    std::string out;
    for (const auto& s : segs) {
        if (!out.empty())
            out += "|";
        out += s.op;
        // A curve has six numbers (two control points and the end), h has none and the rest have
        // two, so slots of v that an op does not use stay out of the string.
        int n = s.op == 'c' ? 6 : s.op == 'h' ? 0 : 2;
        for (int i = 0; i < n; ++i)
            out += " " + formatNumber(std::round(s.v[size_t(i)] * 1000) / 1000);
    }
    return out;
}

struct SvgCase {
    const char* d;
    bool close;
    const char* expected; // nullptr: must throw
};

// GoogleTest finds this by its name and signature and shows the path in a failure instead of the
// bytes of the struct.
void PrintTo(const SvgCase& c, std::ostream* os) { *os << '"' << c.d << '"'; }

class SvgPath : public ::testing::TestWithParam<SvgCase> {};

TEST_P(SvgPath, Segments)
{
    const auto& c = GetParam();
    if (c.expected)
        EXPECT_EQ(render(parseSvgPath(c.d, c.close)), c.expected);
    else
        EXPECT_THROW(parseSvgPath(c.d, c.close), EngineError);
}

// Curves are worked out by hand: for Q 5 10 10 0 the control points lie two thirds of the way to
// (5, 10), which gives 3.333 and 6.667, and T mirrors that point to (15, -10).
INSTANTIATE_TEST_SUITE_P(
    Cases, SvgPath,
    ::testing::Values(
        SvgCase{"M 0 0 L 10 0 20 5", false, "m 0 0|l 10 0|l 20 5"},
        SvgCase{"m1,1 10,0 v5 h-10 z", false, "m 1 1|l 11 1|l 11 6|l 1 6|h"},
        SvgCase{"M0 0H10V10", true, "m 0 0|l 10 0|l 10 10|h"},
        SvgCase{"M0 0 10 0 M20 0 30 0", true, "m 0 0|l 10 0|h|m 20 0|l 30 0|h"},
        SvgCase{"M0 0 C 0 10 10 10 10 0 S 20 -10 20 0", false, "m 0 0|c 0 10 10 10 10 0|c 10 -10 20 -10 20 0"},
        SvgCase{"M0 0 Q 5 10 10 0 T 20 0", false,
                "m 0 0|c 3.333 6.667 6.667 6.667 10 0|c 13.333 -6.667 16.667 -6.667 20 0"},
        SvgCase{"M0 0 l1e1-2.5.5.5", false, "m 0 0|l 10 -2.5|l 10.5 -2"},
        SvgCase{"M+1.25-.5L0.1234567890123456 1E2 2.5e-1,7", false, "m 1.25 -0.5|l 0.123 100|l 0.25 7"},
        SvgCase{"M0 0 A 10 10 0 0 1 20 0", false,
                "m 0 0|c 0 -5.523 4.477 -10 10 -10|c 15.523 -10 20 -5.523 20 0"},
        SvgCase{"M0 0 A 10 10 0 0 0 20 0", false, "m 0 0|c 0 5.523 4.477 10 10 10|c 15.523 10 20 5.523 20 0"},
        SvgCase{"M0 0 A 0 10 0 0 0 20 0", false, "m 0 0|l 20 0"},
        SvgCase{"L 1 1", false, nullptr}, SvgCase{"M 0", false, nullptr}, SvgCase{"M 0 0 X 1", false, nullptr},
        SvgCase{"10 10", false, nullptr}, SvgCase{"M0 0 A 1 1 0 2 0 5 5", false, nullptr},
        // Numbers that would overflow into infinities or NaN, and an arc from nowhere.
        SvgCase{"M0 0 A 1e200 1e-200 0 0 1 5 5", false, nullptr},
        SvgCase{"M0 0 A 1e300 1e300 0 0 1 5 5", false, nullptr},
        SvgCase{"M 1e308 0 l 1e308 0", false, nullptr}, SvgCase{"A 1e300 1 0 0 1 5 5", false, nullptr}));

TEST(SvgArc, QuarterCirclesEndExactly)
{
    std::vector<PathSegment> segs;
    // Half a circle comes out as two quarter curves, whose control points stand about 0.5523 x
    // radius from the ends.
    appendArc(segs, 0, 0, 10, 10, 0, std::numbers::pi); // counter-clockwise half circle
    EXPECT_EQ(render(segs), "c 10 5.523 5.523 10 0 10|c -5.523 10 -10 5.523 -10 0");
    segs.clear();
    appendArc(segs, 0, 0, 10, 10, 0, -std::numbers::pi / 2); // clockwise quarter
    EXPECT_EQ(render(segs), "c 10 -5.523 5.523 -10 0 -10");
}

} // namespace
