/*
 * Runs tables of inputs through the colour parsers, the RGB and HSL conversions, the lightness and
 * grey helpers, the comparisons and the text output. Many of the case loops pass their result to
 * expectColor, which labels a failure with the input. Text is read either by RGB::fromString,
 * which takes names, lists and digits, or by HEX2RGB, which takes digits and reports bad ones to
 * the "Colors" logger, where ColorsLog picks them up. Channels are compared as they read after
 * clamping to 0..255, unless a raw getter is called.
 */
#include <gtest/gtest.h>
#include <pkg_colors/color_conversions.h>
#include <pkg_colors/hsl.h>
#include <pkg_colors/rgb.h>
#include <pkg_core/logger.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Records what the "Colors" logger says while it lives.
class ColorsLog {
public:
    // The callback captures this, so the object has to stay at its address while the handler is
    // attached. A test creates it before the call it wants to watch.
    ColorsLog()
        : handler_(logging::Logger::get("Colors"),
                   [this](const logging::LogRecord& r) { messages.push_back(r.message); }) {
        logging::Logger::get("Colors").setLevel(logging::Level::INFO);
    }
    ~ColorsLog() { logging::Logger::get("Colors").setLevel(std::nullopt); }

    std::vector<std::string> messages;

private:
    // Has to stay below messages: members are built top down and destroyed bottom up, so the
    // vector exists before a record can arrive and outlives the handler that writes to it.
    logging::ScopedRecordHandler handler_;
};

struct Channels {
    int64_t alpha, red, green, blue;
};

// EXPECT rather than ASSERT, so one bad colour reports all its wrong channels and the caller's
// loop goes on.
void expectColor(const RGB& c, Channels want, const std::string& what) {
    EXPECT_EQ(c.alpha(), want.alpha) << what;
    EXPECT_EQ(c.red(), want.red) << what;
    EXPECT_EQ(c.green(), want.green) << what;
    EXPECT_EQ(c.blue(), want.blue) << what;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace

TEST(RgbFromString, ReadsNamesHexListsAndTransparent) {
    // Percentages are scaled to 255 and then rounded: 7% is 17.85 and reads 18, 0.5% is 1.275 and
    // reads 1. Parts without a percent sign are integers, decimal or 0x hex, so 1e2 gives 0 and
    // not 100.
    const struct {
        const char* text;
        Channels want;
    } cases[] = {
        {"transparent", {0, 0, 0, 0}},
        {"TransPARENT", {0, 0, 0, 0}},
        {"", {255, 0, 0, 0}},
        {"rgb(50%, 10%, 0)", {255, 128, 26, 0}},  // 2.55 itself would give 127 and 25
        {"rgb(100%, 0%, 0.5%)", {255, 255, 0, 1}},
        {"rgb(10, 20, 30, 0.5)", {255, 10, 20, 30}},   // alpha part ignored
        {"hsl(120, 50%, 50%)", {255, 120, 128, 128}},  // the function name is not looked at
        {"rgb(300, -5, x)", {255, 255, 0, 0}},
        {" 1 ,+2, 0x1F ", {255, 1, 2, 31}},
        {"rgb( 7 %, 1e2, 99999999999999999999)", {255, 18, 0, 0}},  // unreadable parts: 0
        {"rgb(nan%, inf%, 1e400%)", {255, 0, 0, 0}},                // no number: 0
        {"rgb(1e300%, -1e300%, 12)", {255, 255, 0, 12}},            // huge percentages saturate
        {"rgb(1, 2)", {255, 1, 2, 0}},                              // a missing channel reads 0
        {"#ff0000", {255, 255, 0, 0}},
        {"FF0000", {255, 255, 0, 0}},
        {"red1", {255, 255, 0, 0}},
        {"#red1", {255, 255, 0, 0}},
        {"RED1", {255, 0, 209, 0}},       // no name (case counts), read as digits
        {"#80FF0000", {255, 255, 0, 0}},  // the alpha pair in front is dropped
        {"RAL 9010", {255, 255, 255, 254}},
        {"P 1-1 U", {255, 0xFC, 0xFA, 0xF1}},
        {"Warm Gray 1 C", {255, 0xD7, 0xD2, 0xCB}},
        {"#abc", {255, 0xAA, 0xBB, 0xCC}},  // short form
        {"#12345", {255, 0x12, 0x34, 0x5}},
        {"#1234", {255, 0x12, 0x34, 0}},
        {"zz00zz", {255, 0, 0, 0}},
        {"rgb(", {255, 0, 0, 0}},
        {")", {255, 0, 0, 0}},
    };
    for (const auto& c : cases) expectColor(RGB::fromString(c.text), c.want, c.text);
}

TEST(RgbFromString, KeepsOutOfRangeChannelsButReadsThemClamped) {
    const RGB c = RGB::fromString("rgb(300, -5, x)");
    EXPECT_EQ(c.rawRed(), 300);
    EXPECT_EQ(c.rawGreen(), -5);
    EXPECT_EQ(c.rawBlue(), 0);
    EXPECT_EQ(c.toString(), "RGB(255, 0, 0)");
    // A plain cast of so large a double to int64_t would be undefined, so the value has to stop at
    // the type's maximum.
    EXPECT_EQ(RGB::fromString("rgb(1e300%, 0, 0)").rawRed(), std::numeric_limits<int64_t>::max());
}

// HEX2RGB knows no colour names. That is why "transparent" is opaque black with a message here,
// while RGB::fromString gives it alpha 0.
TEST(Hex2Rgb, LogsDigitsThatAreNotSixLong) {
    const struct {
        const char* text;
        Channels want;
        bool logged;
    } cases[] = {
        {"null", {255, 0, 0, 0}, false},
        {"transparent", {255, 0, 0, 0}, true},
        {"FF8000", {255, 255, 128, 0}, false},
        {"#80FF0000", {255, 255, 0, 0}, false},
        {"RED1", {255, 0, 209, 0}, true},
        {"#abc", {255, 0xAA, 0xBB, 0xCC}, true},
        {"", {255, 0, 0, 0}, true},
        {"F", {255, 15, 0, 0}, true},
        {"-1FFFF", {255, 0, 255, 255}, false},  // a signed pair reads as a number, clamped
    };
    for (const auto& c : cases) {
        ColorsLog log;
        expectColor(HEX2RGB(c.text), c.want, c.text);
        if (c.logged) {
            // ASSERT ends the test if nothing was logged, before messages[0] is read.
            ASSERT_EQ(log.messages.size(), 1u) << c.text;
            EXPECT_EQ(log.messages[0], std::string("colors Invalid hex color ") + c.text);
        } else {
            EXPECT_TRUE(log.messages.empty()) << c.text;
        }
    }
    ColorsLog log;
    RGB::fromString("RED1");
    EXPECT_EQ(log.messages, std::vector<std::string>{"colors Invalid hex color RED1"});
}

// The last hash counts: "abc#12#3456789" leaves "3456789", whose last six digits are "456789".
// Letters become upper case, except in "Transparent", and short input is not filled up.
TEST(Hex2Rgb, ShortHexKeepsTheLastSixDigitsAfterTheHash) {
    const struct {
        const char* text;
        const char* want;
    } cases[] = {
        {"#ff0000", "FF0000"},          {"80ff0000", "FF0000"}, {"abc#12#3456789", "456789"},
        {"Transparent", "transparent"}, {"abc", "ABC"},         {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(shortHex(c.text), c.want) << c.text;
}

TEST(ColorConversions, RgbToHslAndBack) {
    // The largest channel is 128 and the smallest 0, so lightness is half of 128/255 and
    // saturation is 1. The input alpha of 0 is not carried over. Doubles are compared exactly, so
    // a change in the last bits fails here.
    const HSL teal = RGB2HSL(RGB(0, 0, 128, 128));
    EXPECT_EQ(teal.alpha(), 255);
    EXPECT_EQ(teal.hue(), 180.0);
    EXPECT_EQ(teal.saturation(), 1.0);
    EXPECT_EQ(teal.lightness(), 0.25098039215686274);
    EXPECT_EQ(teal.toString(), "HSL(180.0, 1.0, 0.25098039215686274)");

    const HSL grey = RGB2HSL(RGB(255, 128, 128, 128));
    EXPECT_EQ(grey.hue(), 0.0);
    EXPECT_EQ(grey.saturation(), 0.0);

    // Rows with alpha 0 still expect 255. Blue at lightness 0.25 has half its full strength,
    // 127.5, which rounds up to 128.
    const struct {
        HSL hsl;
        Channels want;
    } cases[] = {
        {HSL(0, 360, 1, 0.5), {255, 255, 0, 0}},  // a whole turn is hue 0
        {HSL(0, 0, 1, 0.5), {255, 255, 0, 0}},
        {HSL(255, 359.9999999, 1, 0.5), {255, 255, 0, 0}},
        {HSL(255, 120, 1, 0.5), {255, 0, 255, 0}},
        {HSL(255, 240, 1, 0.25), {255, 0, 0, 128}},
        {HSL(255, -120, 1, 0.5), {255, 0, 0, 255}},  // a negative hue turns backwards
        {HSL(255, 720 + 120, 1, 0.5), {255, 0, 255, 0}},
        {HSL(255, 0, 5, 2), {255, 255, 255, 255}},  // saturation and lightness clamp
        {HSL(255, 0, 1, -3), {255, 0, 0, 0}},
        // Nothing a colour could be: 0 in place of the value, never undefined behaviour.
        {HSL(255, kNaN, 1, 0.5), {255, 255, 0, 0}},
        {HSL(255, kInf, 1, 0.5), {255, 255, 0, 0}},
        {HSL(255, 120, kNaN, 0.5), {255, 128, 128, 128}},
        {HSL(255, 120, 1, kNaN), {255, 0, 0, 0}},
        {HSL(255, 120, kInf, 0.5), {255, 0, 255, 0}},
        {HSL(255, 120, 1, -kInf), {255, 0, 0, 0}},
    };
    for (const auto& c : cases) expectColor(HSL2RGB(c.hsl), c.want, c.hsl.toString());

    // Every colour of a coarse grid survives the round trip.
    for (int r = 0; r < 256; r += 15) {
        // Steps of 15 reach both ends, since 255 is 17 times 15. That makes 18 values a channel
        // and 5832 colours.
        for (int g = 0; g < 256; g += 15) {
            for (int b = 0; b < 256; b += 15) {
                const RGB rgb(255, r, g, b);
                ASSERT_EQ(HSL2RGB(RGB2HSL(rgb)), rgb) << rgb.toString();
            }
        }
    }
}

TEST(ColorConversions, LightenAndDarkenMoveLightnessByAmountOver255) {
    // An amount of 51 is 51/255 = 0.2 of lightness: red at 0.5 goes up to 0.7, which is 255, 102,
    // 102, or down to 0.3, which is 153, 0, 0. Beyond the ends the result stays white or black. A
    // negative amount reverses the direction, and the smallest int has no positive counterpart, so
    // its sign cannot be flipped as an int.
    const struct {
        RGB color;
        int amount;
        bool lighter;
        Channels want;
    } cases[] = {
        {RGB(255, 255, 0, 0), 51, true, {255, 255, 102, 102}},
        {RGB(255, 255, 0, 0), 51, false, {255, 153, 0, 0}},
        {RGB(0, 255, 0, 0), 0, true, {255, 255, 0, 0}},  // always opaque
        {RGB(0, 12, 200, 99), 255, true, {255, 255, 255, 255}},
        {RGB(0, 12, 200, 99), 255, false, {255, 0, 0, 0}},
        {RGB(255, 12, 200, 99), 100000, true, {255, 255, 255, 255}},
        {RGB(255, 12, 200, 99), std::numeric_limits<int>::min(), false, {255, 255, 255, 255}},
        {RGB(255, 12, 200, 99), std::numeric_limits<int>::min(), true, {255, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const RGB got = c.lighter ? lighten(c.color, c.amount) : darken(c.color, c.amount);
        expectColor(
            got, c.want,
            c.color.toString() + (c.lighter ? " lighten " : " darken ") + std::to_string(c.amount));
    }
}

TEST(RgbGrey, MonochromeAndContrastThresholds) {
    // The grey is cut to an integer, not rounded, so floating-point error shows: 128 gives 127 and
    // 162 gives 161, while 160 and 161 stay. Text switches from white to black between equal
    // channels of 160 and 161.
    const struct {
        RGB color;
        int64_t grey;
        bool whiteText;
    } cases[] = {
        {RGB(255, 255, 0, 0), 76, true},
        {RGB(255, 128, 128, 128), 127, true},  // sum just below 128, truncated
        {RGB(255, 255, 255, 255), 255, false},
        {RGB(255, 160, 160, 160), 160, true},
        {RGB(255, 161, 161, 161), 161, false},
        {RGB(255, 162, 162, 162), 161, false},
        {RGB(255, 0, 0, 0), 0, true},
        {RGB(255, 999, -40, 999), 105, true},  // reads clamped: 255, 0, 255
    };
    for (const auto& c : cases) {
        const RGB grey = c.color.monochrome();
        EXPECT_EQ(grey.red(), c.grey) << c.color.toString();
        EXPECT_EQ(grey.green(), c.grey);
        EXPECT_EQ(grey.blue(), c.grey);
        const RGB text = c.color.mostContrastingBlackOrWhite();
        expectColor(text, c.whiteText ? Channels{255, 255, 255, 255} : Channels{255, 0, 0, 0},
                    c.color.toString());
    }
    // Grey keeps the alpha it was given, whereas the contrast colour is opaque even for a fully
    // transparent input.
    EXPECT_EQ(RGB(17, 1, 2, 3).monochrome().alpha(), 17);
    EXPECT_EQ(RGB(0, 255, 255, 255).mostContrastingBlackOrWhite().alpha(), 255);
}

TEST(ColorOrdering, ComparesChannelsThenAlphaAndDoublesInTotalOrder) {
    EXPECT_EQ(RGB(0, 1, 2, 3).compareTo(RGB(255, 1, 2, 3)), -1);
    EXPECT_EQ(RGB(255, 1, 2, 3).compareTo(RGB(0, 1, 2, 3)), 1);
    EXPECT_EQ(RGB(255, 2, 0, 0).compareTo(RGB(255, 1, 255, 255)), 1);
    EXPECT_EQ(RGB(255, 300, 0, 0).compareTo(RGB(255, 255, 0, 0)), 0);  // clamped
    EXPECT_EQ(RGB(255, 300, 0, 0), RGB(255, 255, 0, 0));

    // Hue decides first, then saturation, lightness and alpha. The last rows need an order the
    // built-in operators do not give: -0.0 sorts before 0.0, and NaN sorts above infinity and
    // equals itself.
    const struct {
        HSL a;
        HSL b;
        int want;
    } cases[] = {
        {HSL(255, 10, 0.5, 0.5), HSL(255, 20, 0, 0), -1},
        {HSL(255, 10, 0.5, 0.5), HSL(255, 10, 0.4, 0.9), 1},
        {HSL(255, 10, 0.5, 0.5), HSL(255, 10, 0.5, 0.6), -1},
        {HSL(0, 10, 0.5, 0.5), HSL(255, 10, 0.5, 0.5), -1},
        {HSL(255, -0.0, 0, 0), HSL(255, 0.0, 0, 0), -1},
        {HSL(255, kNaN, 0, 0), HSL(255, kInf, 0, 0), 1},
        {HSL(255, kNaN, 0, 0), HSL(255, kNaN, 0, 0), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.compareTo(c.b), c.want) << c.a.toString() << " vs " << c.b.toString();
        EXPECT_EQ(c.b.compareTo(c.a), -c.want);
    }
}

TEST(ColorText, WritesValuesWithoutAlpha) {
    EXPECT_EQ(RGB(0, 255, 0, 0).toString(), "RGB(255, 0, 0)");
    EXPECT_EQ(RGB(255, 1, 22, 133).toValues(), "1, 22, 133");
    // Whole numbers get a ".0" until the exponent form takes over at 1e21. On the small side
    // 0.000001 is still written out and 1e-7 is not.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {180, "180.0"},     {0.25098039215686274, "0.25098039215686274"},
        {0, "0.0"},         {-0.0, "-0.0"},
        {0.1, "0.1"},       {1e-7, "1e-7"},
        {1.5e-7, "1.5e-7"}, {0.000001, "0.000001"},
        {1e21, "1e+21"},    {1e20, "100000000000000000000.0"},
        {-2.5, "-2.5"},     {kNaN, "NaN"},
        {kInf, "Infinity"}, {-kInf, "-Infinity"},
    };
    for (const auto& c : cases) {
        // The hue slot can carry these values because HSL stores and prints them as given.
        // Wrapping and clamping happen later, in HSL2RGB.
        EXPECT_EQ(HSL(255, c.value, 1, 0.5).toValues(), std::string(c.text) + ", 1.0, 0.5");
    }
    EXPECT_EQ(HSL(0, 1, 2, 3).toString(), "HSL(1.0, 2.0, 3.0)");
}
