/*
 * Pins the exact output of the barcode library: whole SVG documents, number formatting, symbol
 * values, bar geometry, error messages and diagnostic strings. The expected numbers assume the 200
 * by 80 drawing, font size 16 and text padding 4 that appear in the expected documents. Because
 * strings are compared character by character, a change in rounding, attribute order or escaping
 * fails here even if the picture looks the same.
 */
#include <gtest/gtest.h>
#include <tp_barcode/barcode_code128.h>
#include <tp_barcode/barcode_ean13.h>

#include <string>

using namespace tp_barcode;

namespace {

size_t count(const std::string& haystack, const std::string& needle) {
    size_t n = 0;
    // Moving on by one character, not by the needle's length, counts overlapping matches as well.
    for (size_t pos = haystack.find(needle); pos != std::string::npos;
         pos = haystack.find(needle, pos + 1)) {
        ++n;
    }
    return n;
}

// Ends inside the opening of the path data, so a test can append its expected bars directly.
// kTextHead closes that attribute and opens the text element.
const std::string kSvgHead =
    "<svg viewBox=\"0.00000 0.00000 200.00000 80.00000\" xmlns=\"http://www.w3.org/2000/svg\">"
    "<path d=\"";
const std::string kTextHead =
    "\" style=\"fill: #000000\"/><text style=\"fill: #000000; font-family: "
    "&quot;monospace&quot;; font-size: 16.00000px\" x=\"0.00000\" y=\"0.00000\">";

}  // namespace

// "A" makes 46 modules: 11 each for start, letter and check, then 13 for the stop. The check is
// (104 + 33) % 103 = 34. The first bar is two modules wide, 2 * 200 / 46 = 8.69565, and the last
// one ends exactly at 200.
TEST(BarcodeSvg, Code128SingleLetterDocument) {
    const std::string svg = BarcodeCode128().toSvg("A");
    // Start B (211214), "A" (111323), check 34 (131123), stop (2331112) at w = 200/46.
    const std::string path =
        "M 0.00000 0.00000 h 8.69565 v 60.00000 h -8.69565 z "
        "M 13.04348 0.00000 h 4.34783 v 60.00000 h -4.34783 z "
        "M 26.08696 0.00000 h 4.34783 v 60.00000 h -4.34783 z "
        "M 47.82609 0.00000 h 4.34783 v 60.00000 h -4.34783 z "
        "M 56.52174 0.00000 h 4.34783 v 60.00000 h -4.34783 z "
        "M 73.91304 0.00000 h 8.69565 v 60.00000 h -8.69565 z "
        "M 95.65217 0.00000 h 4.34783 v 60.00000 h -4.34783 z "
        "M 113.04348 0.00000 h 4.34783 v 60.00000 h -4.34783 z "
        "M 121.73913 0.00000 h 8.69565 v 60.00000 h -8.69565 z "
        "M 143.47826 0.00000 h 8.69565 v 60.00000 h -8.69565 z "
        "M 165.21739 0.00000 h 13.04348 v 60.00000 h -13.04348 z "
        "M 182.60870 0.00000 h 4.34783 v 60.00000 h -4.34783 z "
        "M 191.30435 0.00000 h 8.69565 v 60.00000 h -8.69565 z ";
    EXPECT_EQ(svg, kSvgHead + path + kTextHead +
                       "<tspan style=\"text-anchor: middle\" x=\"100.00000\" "
                       "y=\"76.00000\">A</tspan></text></svg>");
}

TEST(BarcodeSvg, Ean13CompletesCheckDigitAndDrawsGuardsAndDigits) {
    const std::string svg = BarcodeEan13().toSvg("590123412345");
    // rfind with position 0 can match only at the start, so this tests a prefix. The bars begin at
    // 16, which leaves 184 units for 95 modules, 1.93684 each.
    EXPECT_EQ(svg.rfind(kSvgHead + "M 16.00000 0.00000 h 1.93684 v 72.00000 h -1.93684 z ", 0), 0u);
    // Twelve digits with two bars each, plus the six guard bars.
    EXPECT_EQ(count(svg, "M "), 30u);
    EXPECT_EQ(count(svg, "v 72.00000"), 6u);  // the three guards, two bars each
    EXPECT_EQ(count(svg, "<tspan"), 13u);
    EXPECT_NE(svg.find("<tspan style=\"text-anchor: end\" x=\"12.00000\" y=\"76.00000\">5</tspan>"
                       "<tspan style=\"text-anchor: middle\" x=\"28.58947\" y=\"76.00000\">9"
                       "</tspan>"),
              std::string::npos);
    // The last text element is the computed check digit, which the input did not contain.
    EXPECT_NE(svg.find(">7</tspan></text></svg>"), std::string::npos);
    // The complete code is accepted unchanged and drawn the same.
    EXPECT_EQ(BarcodeEan13().toSvg("5901234123457"), svg);
}

TEST(BarcodeSvg, TextIsEscapedAndNonPrintablesBlanked) {
    EXPECT_NE(BarcodeCode128().toSvg("A&B").find(">A&amp;B</tspan>"), std::string::npos);
    // The apostrophe and the slash are escaped as numeric references, the other three characters
    // by name.
    EXPECT_NE(BarcodeCode128().toSvg("<'\"/>").find(">&lt;&#39;&quot;&#47;&gt;</tspan>"),
              std::string::npos);
    // FNC1 inside the data is a space in the text line; leading and trailing ones are trimmed.
    EXPECT_NE(BarcodeCode128().toSvg("\u00fa12\u00fa34").find(">12 34</tspan>"), std::string::npos);
}

// 0.015625 is exactly 1/64, a true half at the fifth decimal, so it shows the direction of
// rounding: 0.01563, where rounding halves to even would give 0.01562. The pair around 5e-06
// checks that a value just under a half is not pushed up. A tiny negative value keeps its minus
// sign, and large values are written out without an exponent.
TEST(BarcodeSvg, NumbersHaveFiveDecimalsWithHalvesAwayFromZero) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0.00000"},         {16, "16.00000"},        {-8.695652173913043, "-8.69565"},
        {0.015625, "0.01563"},  {-0.015625, "-0.01563"}, {99.999996, "100.00000"},
        {200.0 / 46, "4.34783"}, {1.234565, "1.23456"},   {4.9999999999999996e-06, "0.00000"},
        {5e-06, "0.00001"},      {2.5e-06, "0.00000"},    {1e15 + 0.5, "1000000000000000.50000"},
        {0x1p53, "9007199254740992.00000"}, {-0x1p-61, "-0.00000"}, {0x1p-47 * 3, "0.00000"}};
    for (const auto& c : cases) EXPECT_EQ(barcodeNumber(c.value), c.text) << c.value;
}

TEST(BarcodeModules, Code128SymbolsAndCheckValue) {
    const BarcodeCode128 code;
    EXPECT_EQ(code.shortestCode(U"Ab1"), (std::vector<int>{104, 33, 66, 17}));
    // 104 + 33 + 2 * 66 + 3 * 17 = 320, which leaves 11 after 3 * 103.
    EXPECT_EQ(BarcodeCode128::checkValue({104, 33, 66, 17}), 11);
    // U+007F is the top of the direct range: 127 - 32 = 95.
    EXPECT_EQ(code.shortestCode(U"\x7f~"), (std::vector<int>{104, 95, 94}));
    // FNC1 is accepted here because other characters follow it. The four function characters map
    // out of numeric order.
    EXPECT_EQ(code.shortestCode(U"\u00fa\u00fb\u00fc\u00fdA"),
              (std::vector<int>{104, 102, 97, 96, 100, 33}));
    for (const std::u32string text : {U"", U"A", U"Hello, World!"}) {
        // Empty text has no start symbol, so it gives check, stop and final bar only, 24 modules,
        // where the formula would give 35.
        EXPECT_EQ(code.convert(text).size(), text.empty() ? 24u : 11 * (text.size() + 2) + 13);
    }
}

TEST(BarcodeModules, RunsBecomeSingleBarsOfWholeModuleWidths) {
    // Value 62 (431111) starts with a four-module bar.
    const auto items = BarcodeCode128().make(std::string(1, static_cast<char>(62 + 32)), 16, 4);
    const double w = 200.0 / 46;
    bool sawFour = false;
    double right = 0;
    for (const auto& item : items) {
        if (const auto* bar = std::get_if<BarcodeBar>(&item)) {
            // White runs are items too, so each one must begin where the previous one ended,
            // without gap or overlap.
            EXPECT_NEAR(bar->left, right, 1e-9);
            right = bar->left + bar->width;
            // The black test matters: the start symbol ends in a space four modules wide, which
            // would otherwise satisfy the check.
            if (bar->black && std::abs(bar->width - 4 * w) < 1e-9) sawFour = true;
        }
    }
    EXPECT_TRUE(sawFour);
    EXPECT_NEAR(right, 200, 1e-9);
}

// The cases also fix which error wins. "59012341234A" has an acceptable length, so it is the
// letter that is reported. In the CODE 128 case with two bad characters the tab is named, because
// the scan runs from the end. Malformed UTF-8 gets a message without the quoted text.
TEST(BarcodeErrors, MessagesAreExact) {
    struct Case {
        bool ean;
        std::string data;
        std::string message;
    };
    const Case cases[] = {
        {true, "5901234123458",
         "Unable to encode \"5901234123458\" to EAN 13 Barcode, checksum \"8\" should be \"7\""},
        {true, "12345", "Unable to encode \"12345\" to EAN 13 Barcode, it is not 13 digits"},
        {true, "59012341234A", "Unable to encode \"A\" to EAN 13 Barcode"},
        {true, "A90123412345", "Unable to encode \"A\" to EAN 13 Barcode"},
        {false, "ab\u00e9c", "Unable to encode \"\u00e9\" to CODE 128 Barcode"},
        {false, "\u00e9a\tb", "Unable to encode \"\t\" to CODE 128 Barcode"},
        {false, "12\u00fa\u00fa", "Unable to encode \"12\u00fa\u00fa\" to CODE 128 Barcode"},
        {false, std::string("a\xff", 2),
         "Unable to encode malformed UTF-8 text to CODE 128 Barcode"},
    };
    for (const auto& c : cases) {
        try {
            if (c.ean) {
                BarcodeEan13().toSvg(c.data);
            } else {
                BarcodeCode128().toSvg(c.data);
            }
            // Reached only when neither call threw; without it a missing error would pass
            // silently.
            ADD_FAILURE() << "no error for " << c.data;
        } catch (const BarcodeException& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
            EXPECT_EQ(e.toString(), "BarcodeException: " + c.message);
        }
    }
}

TEST(BarcodeText, DiagnosticForms) {
    const auto items = BarcodeEan13().make("590123412345", 16, 4);
    const auto& firstBar = std::get<BarcodeBar>(items.front());
    EXPECT_EQ(firstBar.toString().substr(0, 28), "BarcodeBar [X] 16.0 0.0 1.93");
    // The thirteen digit texts come last in the list, so the first of them is thirteen from the
    // end. std::get throws if the item there is of another kind.
    const auto& firstText = std::get<BarcodeText>(items[items.size() - 13]);
    // Top is 80 - 16 = 64 and width is 16 - 4 = 12.
    EXPECT_EQ(firstText.toString(), "BarcodeText \"5\" 0.0 64.0 12.0 16.0 BarcodeTextAlign.right");
    EXPECT_EQ(BarcodeEan13().toString(), "Barcode EAN 13");
}
