// Colour notations into engine colours, their option-list texts and engine calls.

#include <pkg_pdflib/generator/color_parser_mixin.h>
#include <pkg_pdflib/generator/expression.h>
#include <pkg_pdflib/generator/script_controller.h>
#include <pkg_pdflib/generator/scriptable_variable.h>

#include <clocale>

#include "player_test_support.h"

using namespace player_test;

namespace {

// Each row parses a text with a default alpha and a tint of 1. A notation that carries its own
// alpha overrides the default, and a text that fits neither the RGB nor the CMYK forms becomes a
// spot colour named by the whole text instead of an error.
TEST(ColorNotationTest, TextsBecomeTheRightEngineColour) {
    struct Case {
        std::string text;
        double alpha;
        std::string expected;
    };
    // Hex digits are read as one number and split into bytes from the right. "#80FF0000" has the
    // top byte 128, so alpha is 128 / 255 = 0.501961, while "#F00" is 0x000F00 and gives green 15
    // / 255 = 0.058824. A top byte of 0 keeps the default alpha, as "#0000000" shows. RGB channels
    // are divided by 255 without a limit, so 300 gives 1.176471; CMYK channels are taken as
    // written.
    const std::vector<Case> cases = {
        {"#FF0000", 0.5, "RgbColor(alpha=0.5, tint=1.0, r=1.0, g=0.0, b=0.0)"},
        {"#80FF0000", 0.2, "RgbColor(alpha=0.501961, tint=1.0, r=1.0, g=0.0, b=0.0)"},
        {"#F00", 0.7, "RgbColor(alpha=0.7, tint=1.0, r=0.0, g=0.058824, b=0.0)"},
        {"#", 0.7, "RgbColor(alpha=0.7, tint=1.0, r=0.0, g=0.0, b=0.0)"},
        {"#1000000", 0.7, "RgbColor(alpha=0.003922, tint=1.0, r=0.0, g=0.0, b=0.0)"},
        {"#0000000", 0.7, "RgbColor(alpha=0.7, tint=1.0, r=0.0, g=0.0, b=0.0)"},
        {"#GG0000", 1, "RgbColor(alpha=1.0, tint=1.0, r=0.003922, g=0.0, b=0.0)"},
        {"rgb(255, 128, 0)", 0.4, "RgbColor(alpha=0.4, tint=1.0, r=1.0, g=0.501961, b=0.0)"},
        {"rgb(255,128,0)", 0.4, "RgbColor(alpha=0.4, tint=1.0, r=1.0, g=0.501961, b=0.0)"},
        {"rgb 255 128 0", 0.4, "RgbColor(alpha=0.4, tint=1.0, r=1.0, g=0.501961, b=0.0)"},
        {"rgba(255,0,0,0.25)", 1, "RgbColor(alpha=0.25, tint=1.0, r=1.0, g=0.0, b=0.0)"},
        {"argb(0.25,255,0,0)", 1, "RgbColor(alpha=0.25, tint=1.0, r=1.0, g=0.0, b=0.0)"},
        {"rgb(127.5,0,0)", 1, "RgbColor(alpha=1.0, tint=1.0, r=0.0, g=0.0, b=0.0)"},
        {"rgb(300,0,0)", 1, "RgbColor(alpha=1.0, tint=1.0, r=1.176471, g=0.0, b=0.0)"},
        {"cmyk(1.0, 0.0, 1.0, 0.0)", 1,
         "CmykColor(alpha=1.0, tint=1.0, c=1.0, m=0.0, y=1.0, k=0.0)"},
        {"cmyk 0 0 0 1", 1, "CmykColor(alpha=1.0, tint=1.0, c=0.0, m=0.0, y=0.0, k=1.0)"},
        {"", 1, "SpotColor(alpha=1.0, tint=1.0, name=)"},
        {"rgb(1,2)", 1, "SpotColor(alpha=1.0, tint=1.0, name=rgb(1,2))"},
        {"RGB(255,0,0)", 1, "SpotColor(alpha=1.0, tint=1.0, name=RGB(255,0,0))"},
        {"cmyk(1,0,0)", 1, "SpotColor(alpha=1.0, tint=1.0, name=cmyk(1,0,0))"},
        {"Silver", 0.3333333333, "SpotColor(alpha=0.3333333333, tint=1.0, name=Silver)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ColorParserMixin::parseColor(c.text, c.alpha, 1)->toString(), c.expected);
    }
    // The parsers for one notation throw where parseColor goes on to a spot colour. Another
    // notation gives UnhandledColorError, but the right prefix with too few numbers gives
    // out_of_range.
    EXPECT_THROW(ColorParserMixin::parseRgb("cmyk 0 0 0 1", 1, 1), UnhandledColorError);
    EXPECT_THROW(ColorParserMixin::parseCmyk("#FFFFFF", 1, 1), UnhandledColorError);
    EXPECT_THROW(ColorParserMixin::parseRgb("rgb(1,2)", 1, 1), std::out_of_range);
}

// Under a locale with a decimal comma the C library reads "0.55" as 0: the orange of
// the stack borders would turn yellow.
TEST(ColorNotationTest, DecimalsReadTheSameUnderADecimalCommaLocale) {
    struct Restore {
        // The text is copied because a later setlocale call may overwrite the storage behind the
        // returned pointer. The destructor restores the locale even when an ASSERT leaves the test
        // early; it is process-wide and would otherwise reach later tests.
        std::string locale = std::setlocale(LC_ALL, nullptr);
        ~Restore() { std::setlocale(LC_ALL, locale.c_str()); }
    } restore;
    for (const char* locale : {"nl_NL.UTF-8", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        // A locale that is not installed gives null and changes nothing, so without this stop the
        // checks would pass under the old locale.
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << "run scripts/install-deps.sh";
        EXPECT_EQ(ColorParserMixin::parseColor("cmyk(0, 0.55, 1, 0)", 1, 1)->toString(),
                  "CmykColor(alpha=1.0, tint=1.0, c=0.0, m=0.55, y=1.0, k=0.0)");
        EXPECT_EQ(ColorParserMixin::parseColor("rgba(255,0,0,0.25)", 1, 1)->toString(),
                  "RgbColor(alpha=0.25, tint=1.0, r=1.0, g=0.0, b=0.0)");
        EXPECT_EQ(parseDecimal(" -2.5e1 "), -25.0);
        // Covers a number without a leading zero as well: 1.5 * 2 + .25 = 3.25.
        EXPECT_DOUBLE_EQ(Expression::parse("1.5 * 2 + .25").evaluate({}).asNumber(), 3.25);
    }
}

class ColorEngineTest : public StubPlayerTest {};

TEST_F(ColorEngineTest, ColoursWriteOptionListsAndSetTheEngineColour) {
    auto wrapper = makeWrapper();
    auto root = tokens::Pdflib::make({});
    auto controller = ScriptController::create(*wrapper, *root);
    ScriptController& c = *controller;

    auto red = ColorParserMixin::parseColor("#FF0000", 0.5, 1);
    // Alpha 0.5 appears neither in this text nor in the engine call below; both carry only the
    // channels.
    EXPECT_EQ(red->toPdflibColor(c), "{rgb 1.0 0.0 0.0}");
    red->setColor(c, "fill");
    auto green = ColorParserMixin::parseColor("cmyk(1.0, 0.0, 1.0, 0.0)", 1, 1);
    EXPECT_EQ(green->toPdflibColor(c), "{cmyk 1.0 0.0 1.0 0.0}");
    green->setColor(c, "stroke");

    // The tint of 0.5 ends up after the name in the option text and after the handle in the engine
    // call.
    auto silver = ColorParserMixin::parseColor("Silver", 1, 0.5);
    EXPECT_EQ(silver->toPdflibColor(c), "{spotname {Silver} 0.5}");
    engine().set("ret:PDF_makespotcolor", "9");
    silver->setColor(c, "fill");
    silver->setColor(c, "fill");  // not recorded: the engine is asked again
    // A handle already in the store is used without asking the engine, so the last call names 4
    // and the count of made spot colours stays at 2.
    c.dictData().spotColors["Silver"] = 4;
    silver->setColor(c, "stroke");

    EXPECT_EQ(engine().callsOf("PDF_setcolor"),
              (std::vector<std::string>{
                  "PDF_setcolor(\"fill\", \"rgb\", 1, 0, 0, 0)",
                  "PDF_setcolor(\"stroke\", \"cmyk\", 1, 0, 1, 0)",
                  "PDF_setcolor(\"fill\", \"spot\", 9, 0.5, 0, 0)",
                  "PDF_setcolor(\"fill\", \"spot\", 9, 0.5, 0, 0)",
                  "PDF_setcolor(\"stroke\", \"spot\", 4, 0.5, 0, 0)",
              }));
    EXPECT_EQ(engine().callsOf("PDF_makespotcolor").size(), 2u);
}

}  // namespace
