/*
 * Runs small markup snippets through XhtmlHandler under a chosen style sheet and compares the
 * result with the exact engine text, covering accepted markup, refused markup, style sheet parsing
 * and the plain-text form used in messages. The conversion tests fill the fixture's data first,
 * build a handler on its controller and then call getPdflibText, which uses the style sheet as it
 * stands at that call. Accepted markup lives in a table behind one parameterised test, so a new
 * case needs a row and no new code. plainText is static and needs neither style sheet nor handler.
 */
#include <gtest/gtest.h>
#include <pkg_pdflib/generator/xhtml_handler.h>

#include "player_fixture.h"

namespace {

using namespace drawing_test;

// Expected engine form of #FF0000: each hex pair becomes a fraction of one, so FF gives 1.0 and 00
// gives 0.0. Colour rows expect it twice, once for fill and once for stroke.
const std::string kRed = "{rgb 1.0 0.0 0.0}";

// The label also becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct MarkupCase {
    const char* label;
    std::string styleSheet;
    std::string flowtype;
    std::string text;
    std::string expected;
    // Character that opens an inline option in the result. Rows leave it out unless their decoded
    // text holds a less-than sign, which forces another one.
    std::string beginChar = "<";
};

// Test names and failure messages show the case's label, not its bytes.
void PrintTo(const MarkupCase& c, std::ostream* os) { *os << c.label; }

class XhtmlConversion : public DrawingPlayerTest,
                        public ::testing::WithParamInterface<MarkupCase> {};

TEST_P(XhtmlConversion, GivesTheEngineText) {
    const MarkupCase& c = GetParam();
    data().styleSheet = c.styleSheet;
    // Arial is the one font registered here. Rows that expect encoding=unicode for ArialBold,
    // Italic or an empty name therefore do not rest on an entry of their own.
    data().fonts["Arial"] = 1;
    data().fontEncodings["Arial"] = "unicode";
    XhtmlHandler handler(controller());
    EXPECT_EQ(handler.getPdflibText(c.text, c.flowtype), c.expected);
    // Checked after the conversion because the choice depends on the decoded text: a less-than
    // sign in it moves the character to a semicolon, and a semicolon in it as well moves it on to
    // a colon. The closing greater-than sign stays the same.
    EXPECT_EQ(handler.beginChar, c.beginChar);
}

// In worked_example the paragraph start writes the macro call for p, then Arial with its encoding
// and size 13, while leading=18 is not repeated inline. Bold is appended to the family, giving
// ArialBold, and its end writes Arial again; the paragraph end becomes one newline. Without a
// family the name starts empty, so italic gives Italic and its end writes an empty fontname.
INSTANTIATE_TEST_SUITE_P(
    Markup, XhtmlConversion,
    ::testing::Values(
        MarkupCase{"worked_example", "p {fontname=Arial fontsize=13 leading=18}", "xhtml",
                   "<p>Hello <b>world</b></p>",
                   "<&p><fontname=Arial encoding=unicode fontsize=13>Hello "
                   "<fontname=ArialBold encoding=unicode>world<fontname=Arial encoding=unicode>\n"},
        MarkupCase{"plain_text_flow_untouched", "p {fontsize:9}", "text", "<p>a &lt; b</p>",
                   "<p>a &lt; b</p>"},
        MarkupCase{"flow_type_any_case", "", "XHTML", "<u>x</u>",
                   "<underline=true>x<underline=false>"},
        MarkupCase{"empty", "", "Xhtml", "", ""},
        MarkupCase{"paragraphs", "", "xhtml", "<p>a</p><p>b</p>", "a\nb\n"},
        MarkupCase{"trailing_breaks_collapse", "", "xhtml", "<p>a</p>\n\n", "a\n"},
        MarkupCase{"nextline", "", "xhtml", "<?pdflib nextline?>", "<nextline>"},
        MarkupCase{"nextline_justified", "p {text-align:justify}", "xhtml",
                   "<p>x<?pdflib nextline?>y</p>",
                   "<&p><alignment=justify maxspacing=5000>x<lastalignment=justify>\x13y"
                   "<lastalignment=left>\n"},
        MarkupCase{"justified_paragraph", "p {text-align:justify}", "xhtml", "<p>x</p>",
                   "<&p><alignment=justify maxspacing=5000>x<lastalignment=left>\n"},
        MarkupCase{"leader", "", "xhtml", "a<?pdflib leader={alignment=dots}?>b",
                   "a <leader={alignment=dots}>\tb"},
        MarkupCase{"italic_in_family", "p {font-family:Arial}", "xhtml", "<p><i>x</i></p>",
                   "<&p><fontname=Arial encoding=unicode><fontname=ArialItalic encoding=unicode>"
                   "x<fontname=Arial encoding=unicode>\n"},
        MarkupCase{"italic_without_family", "", "xhtml", "<em>x</em>",
                   "<fontname=Italic encoding=unicode>x<fontname= encoding=unicode>"},
        MarkupCase{"bold_wins_over_italic", "", "xhtml", "<i><strong>x</strong></i>",
                   "<fontname=Italic encoding=unicode><fontname=Bold encoding=unicode>x"
                   "<fontname=Italic encoding=unicode><fontname= encoding=unicode>"},
        MarkupCase{"encoding_of_loaded_font", "p {fontname=Arial fontsize=9}", "xhtml", "<p>x</p>",
                   "<&p><fontname=Arial encoding=unicode fontsize=9>x\n"},
        MarkupCase{"style_attribute_on_paragraph", "x {text-align:center;color:#FF0000}", "xhtml",
                   "<p style=\"x\">a</p>",
                   "<&x><fillcolor=" + kRed + " strokecolor=" + kRed + ">a\n"},
        MarkupCase{"element_named_after_entry", "note {font-size:9px}", "xhtml", "<note>n</note>",
                   "<&note><fontsize=9>n"},
        MarkupCase{"other_element_with_style_attribute", "x {color:#FF0000} note {font-size:9}",
                   "xhtml", "<note style=\"x\">n</note>",
                   "<&note><fillcolor=" + kRed + " strokecolor=" + kRed + ">n"},
        MarkupCase{"other_element_without_own_entry", "x {color:#FF0000}", "xhtml",
                   "<note style=\"x\">n</note>",
                   "<fillcolor=" + kRed + " strokecolor=" + kRed + ">n"},
        MarkupCase{"namespace_prefix_dropped", "", "xhtml", "<h:u xmlns:h=\"urn:x\">x</h:u>",
                   "<underline=true>x<underline=false>"},
        MarkupCase{"colour_with_blank_ignored", "p {color: #FF0000}", "xhtml", "<p>x</p>",
                   "<&p>x\n"},
        MarkupCase{"colour", "p {color:#FF0000}", "xhtml", "<p>x</p>",
                   "<&p><fillcolor=" + kRed + " strokecolor=" + kRed + ">x\n"},
        MarkupCase{"closing_does_not_restore_size", "p {fontsize:20}", "xhtml",
                   "<p><font style=\"q\">x</font>y</p>", "<&p><fontsize=20>xy\n"},
        MarkupCase{"less_than_in_text_switches_begin_char", "", "xhtml", "<b>a &lt; b</b>",
                   ";fontname=Bold encoding=unicode>a < b;fontname= encoding=unicode>", ";"},
        MarkupCase{"next_free_begin_char", "", "xhtml", "<b>a &lt; b;</b>",
                   ":fontname=Bold encoding=unicode>a < b;:fontname= encoding=unicode>", ":"},
        MarkupCase{"unknown_entity_kept", "", "xhtml", "a&nbsp;b&#65;&#x42;&amp;", "a&nbsp;bAB&"},
        MarkupCase{"escaped_value_from_job", "", "xhtml", "<p>Bakker &amp; Zn &gt; 3</p>",
                   "Bakker & Zn > 3\n"}),
    [](const ::testing::TestParamInfo<MarkupCase>& info) { return info.param.label; });

using XhtmlFailures = DrawingPlayerTest;

std::string repeated(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

// Covers comments, CDATA, foreign processing instructions, unclosed or mismatched elements and
// nesting that is too deep. All of these must surface as std::runtime_error; another exception
// type escapes the loop and fails the test.
TEST_F(XhtmlFailures, RefusesWhatItCannotConvert) {
    struct Case {
        std::string styleSheet, text, message;
    };
    // An empty message accepts whatever text the error carries. The last row nests 10000 elements
    // against a limit of 256, so it must end in an ordinary exception and not in exhausted stack
    // space.
    const std::vector<Case> cases = {
        {"", "<!-- note -->x", "Unhandled"},
        {"", "<![CDATA[x]]>", "Unhandled"},
        {"", "<?php echo?>", "Unhandled"},
        {"", "<p>x", ""},
        {"", "<p>x</b>", ""},
        {"", repeated("<b>", 10000) + "x" + repeated("</b>", 10000),
         "Markup nested deeper than 256 elements"},
    };
    for (const Case& c : cases) {
        // Each case gets a handler of its own, so nothing left behind by a failed conversion can
        // influence the next one.
        data().styleSheet = c.styleSheet;
        XhtmlHandler handler(controller());
        try {
            handler.getPdflibText(c.text, "xhtml");
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.text << " converted";
        } catch (const std::runtime_error& e) {
            if (!c.message.empty()) {
                EXPECT_EQ(std::string(e.what()), c.message) << c.text;
            }
        }
    }
    // A colour entry without a value raises std::out_of_range, which is a logic error and not a
    // runtime_error; that is why it stands outside the table.
    data().styleSheet = "p {color}";
    XhtmlHandler handler(controller());
    EXPECT_THROW(handler.getPdflibText("<p>x</p>", "xhtml"), std::out_of_range);
}

// An entry's value is everything between its outermost braces, with inner braces kept: c {x={a
// {b}}} gives the key c and the value x={a {b}}.
TEST_F(XhtmlFailures, StyleSheetEntriesSplitAtTheirOuterBraces) {
    data().styleSheet = "p {fontname=Arial fontsize=13} nextline {nextline} c {x={a {b}}}";
    XhtmlHandler handler(controller());
    // Empty text is enough here, because the style sheet is parsed even when there is nothing to
    // convert. The call must come before styles is read.
    handler.getPdflibText("", "xhtml");
    const std::map<std::string, std::string> expected = {
        {"p", "fontname=Arial fontsize=13"}, {"nextline", "nextline"}, {"c", "x={a {b}}"}};
    EXPECT_EQ(*handler.styles, expected);

    // The same handler sees the new sheet, and the map is replaced, not extended: three entries
    // become one. The whole macro block counts as a single entry keyed by the text before its
    // first brace, so the p inside it is no entry.
    data().styleSheet = "<macro {p {fontsize=9}}>";
    handler.getPdflibText("", "xhtml");
    EXPECT_EQ(handler.styles->size(), 1u);
    EXPECT_TRUE(handler.styles->contains("<macro"));
}

// Messages name a frame's text as it reads on paper, on one line.
TEST(XhtmlPlainText, MarkupLeftOutLinesJoined) {
    // Breaks and paragraph ends become a slash between spaces, trailing ones vanish and runs of
    // blanks shrink to one. Markup that does not parse comes back as it was, and a flow type of
    // text keeps its tags while its lines are still joined.
    struct Case {
        std::string flowtype, text, expected;
    } cases[] = {
        {"xhtml",
         "<dagbold>Winkel adres</dagbold><nextline/><filiaaladr>Straat 1 &lt;b&gt; &amp; co"
         "<nextline/>1234 AB  Gouda</filiaaladr>",
         "Winkel adres / Straat 1 <b> & co / 1234 AB Gouda"},
        {"XHTML", "<pc>ORD-1 week 12\n\n</pc><pcb>1001\nStraat\n</pcb>", "ORD-1 week 12 / 1001 / Straat"},
        {"xhtml", "<p>een</p><p>twee<?pdflib nextline?>drie</p>", "een / twee / drie"},
        {"xhtml", "<open>niet gesloten", "<open>niet gesloten"},
        {"text", "<b>zo</b>\n  als het is", "<b>zo</b> / als het is"},
    };
    for (const Case& c : cases) EXPECT_EQ(XhtmlHandler::plainText(c.text, c.flowtype), c.expected) << c.text;
}

}  // namespace
