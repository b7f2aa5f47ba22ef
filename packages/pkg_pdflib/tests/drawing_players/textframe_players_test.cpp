/*
 * Checks how frames, text flows and borders turn into engine calls: the exact text and option
 * strings handed over, the box the text is fitted into, and the lines and fill drawn around it.
 * The frame and border helpers build the tokens, play runs them, and the recorded calls are
 * compared as strings, so number formatting and order count too. Return values preset with
 * engine().set steer the players into their failure and warning paths. The handle of a created
 * flow ends up in data().textflows under the name of its token.
 */
#include <gtest/gtest.h>
#include <pkg_pdflib/generator/generator_runner.h>
#include <pkg_pdflib/pdi_block.h>
#include <pkg_pdflib/pdi_document.h>
#include <pkg_pdflib/pdi_page.h>

#include "player_fixture.h"

namespace {

using namespace drawing_test;

using Calls = std::vector<std::string>;

// Only the tail of a style: it closes a brace that kStyleSheet opens, so it has to follow an
// unfinished "name {..." part. It must also stay above kStyleSheet, which reads it during
// initialization.
const std::string kStyle =
    " leading=95% encoding=unicode charref=true alignment=left leftindent=8 rightindent=8 "
    "avoidbreak=true}";
const std::string kStyleSheet = "pc {fontname=ArialRegular fontsize=18" + kStyle +
                                " pcb {fontname=ArialBold fontsize=18" + kStyle;
const std::string kFitOptions =
    "minfontsize=5 showborder=false verticalalign=center fitmethod=auto firstlinedist=leading "
    "lastlinedist=10";

ValueMap border(ValueMap fields) {
    fields.set("type", "Border");
    return fields;
}

// Fills in name and options only where the caller left them out, but replaces the type and
// children in every case. The children key is therefore present even for an empty list.
ValueMap frame(ValueMap fields, ValueList children) {
    fields.set("type", "Textframe");
    if (!fields.contains("name")) fields.set("name", "");
    if (!fields.contains("options")) fields.set("options", "");
    fields.set("children", std::move(children));
    return fields;
}

// Matches the complete recorded string, arguments included; a part of a call is not found.
bool contains(const Calls& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

using TextPlayers = DrawingPlayerTest;

// The top sheet of a stack as the job builds it.
TEST_F(TextPlayers, StackTopSheetFrameWithBorder) {
    data().styleSheet = kStyleSheet;
    data().fonts = {{"ArialRegular", 1}, {"ArialBold", 2}};
    data().fontEncodings = {{"ArialRegular", "unicode"}, {"ArialBold", "unicode"}};
    controller().topdown = false;
    // Points per millimetre, 72 / 25.4. The border of 5 mm below is thus 14.173228 points wide.
    const double mm = 2.834645669291339;
    play(frame({{"name", "TF_1"},
                {"x", "5.669291338582678"},
                {"y", "5.669291338582678"},
                {"width", "477.6377952755906"},
                {"height", "201.25984251968504"},
                {"options", kFitOptions}},
               {border({{"borderThickness", 5 * mm}, {"borderColor", "cmyk(0,0.55,1,0)"}}),
                cdata("<pc>12345 Brima weekpakket 7\n\n</pc><pcb>1234\nDorpsstraat 1\n1234 AB "
                      "Ergens\nTUE\n\n</pcb><pc>2 kaarten 162x65</pc>")}));
    // Each opening tag becomes a macro call followed by an option list that repeats font name,
    // encoding and size, with the encoding taken from data().fontEncodings. Closing tags
    // disappear, while the line feeds before them stay.
    const std::string text =
        "<macro {\n" + kStyleSheet +
        "\n}><&pc><fontname=ArialRegular encoding=unicode fontsize=18>12345 Brima weekpakket "
        "7\n\n<&pcb><fontname=ArialBold encoding=unicode fontsize=18>1234\nDorpsstraat 1\n1234 AB "
        "Ergens\nTUE\n\n<&pc><fontname=ArialRegular encoding=unicode fontsize=18>2 kaarten 162x65";
    // Colour and line width are set again for every side, even when all four are alike, so this
    // call is expected four times.
    const std::string side = "PDF_setcolor(\"stroke\", \"cmyk\", 0, 0.55, 1, 0)";
    // The text box is the frame less one border width at each edge: 477.637795 - 14.173228 =
    // 463.464567 and 201.259843 - 14.173228 = 187.086615. Lines are centred on their path, so they
    // run half a width, 7.086614, inside the edge. The horizontal sides span the full width and
    // the vertical ones stop at the text box, which keeps the corners from being painted twice.
    // Text comes before the border, all within the frame's own save and restore.
    EXPECT_EQ(calls(),
              (Calls{"PDF_save()",
                     "PDF_translate(5.669291, 5.669291)",
                     "PDF_rotate(0)",
                     "PDF_create_textflow(\"" + text + "\", 0, \"begoptlistchar=0x3c \")",
                     "PDF_fit_textflow(0, 14.173228, 14.173228, 463.464567, 187.086615, \"" +
                         kFitOptions + "\")",
                     "PDF_save()",
                     "PDF_set_graphics_option(\"linejoin=0\")",
                     "PDF_set_graphics_option(\"linecap=0\")",
                     side,
                     "PDF_setlinewidth(14.173228)",
                     "PDF_moveto(0, 7.086614)",
                     "PDF_lineto(477.637795, 7.086614)",
                     "PDF_stroke()",
                     side,
                     "PDF_setlinewidth(14.173228)",
                     "PDF_moveto(0, 194.173229)",
                     "PDF_lineto(477.637795, 194.173229)",
                     "PDF_stroke()",
                     side,
                     "PDF_setlinewidth(14.173228)",
                     "PDF_moveto(7.086614, 14.173228)",
                     "PDF_lineto(7.086614, 187.086615)",
                     "PDF_stroke()",
                     side,
                     "PDF_setlinewidth(14.173228)",
                     "PDF_moveto(470.551181, 14.173228)",
                     "PDF_lineto(470.551181, 187.086615)",
                     "PDF_stroke()",
                     "PDF_restore()",
                     "PDF_restore()"}));
    EXPECT_EQ(data().textflows.at("TF_1"), 0);
}

TEST_F(TextPlayers, FitBoxOfFrames) {
    struct Case {
        const char* label;
        ValueMap fields;
        ValueList children;
        std::string fit;
    };
    // In the first case the sides override the general thickness of 1: the box starts at 3 and 2
    // and ends at 200-9=191 and 100-6=94. A border child also switches on rounding to six
    // decimals, even with thickness 0: the indent 1.0000004 becomes 1, but passes unchanged
    // without a border. An indent moves the start of the box and not its far edge.
    const std::vector<Case> cases = {
        {"each side insets by its own thickness",
         {{"width", 200}, {"height", 100}},
         {border({{"borderThicknessTop", 2},
                  {"borderThicknessBottom", 6},
                  {"borderThicknessLeft", 3},
                  {"borderThicknessRight", 9},
                  {"borderThickness", 1}})},
         ", 3, 2, 191, 94, \"\")"},
        {"indent unrounded without border",
         {{"width", 200}, {"height", 100}, {"indentLeft", 1.0000004}},
         {},
         ", 1.0000004, 0, 200, 100, \"\")"},
        {"indent rounded with border",
         {{"width", 200}, {"height", 100}, {"indentLeft", 1.0000004}},
         {border({{"borderThickness", 0}})},
         ", 1, 0, 200, 100, \"\")"},
        {"five millimetre border",
         {{"width", 200}, {"height", 100}},
         {border({{"borderThickness", 14.173228346456694}})},
         ", 14.173228, 14.173228, 185.826772, 85.826772, \"\")"},
    };
    for (const Case& c : cases) {
        engine().clear();
        // The cases are const, so the text is added to a copy; it goes behind the border, if there
        // is one.
        ValueList children = c.children;
        children.push_back(cdata("x"));
        play(frame(c.fields, children));
        const Calls all = calls();
        // Searched by prefix and compared by its end, which leaves the flow handle out of the
        // comparison.
        const auto fit = std::find_if(all.begin(), all.end(), [](const std::string& call) {
            return call.starts_with("PDF_fit_textflow(");
        });
        // Has to be the ASSERT form: it leaves the test here, whereas EXPECT would go on to
        // dereference the end iterator.
        ASSERT_NE(fit, all.end());
        EXPECT_TRUE(fit->ends_with(c.fit)) << c.label << ": " << *fit;
    }
}

TEST_F(TextPlayers, TextOptionsAndMacros) {
    struct Case {
        const char* label;
        std::string styleSheet, text, textoptions, created;
    };
    // The begin character is ASCII in hex: 0x3c is '<', 0x3b is ';'. The automatic item comes
    // first in the option list unless the caller brings one. A literal '<' in the text forces the
    // switch to ';', and the macro then opens with ";macro" too. The style sheet is wrapped only
    // if it is not a macro yet, and is left out when the text defines macros. Plain text takes its
    // own first character, here 'a' or 0x61, and loses one of its two final line feeds.
    const std::vector<Case> cases = {
        {"own begin character kept", "", "x", "begoptlistchar=0x3b fontsize=9",
         "PDF_create_textflow(\"x\", 0, \"begoptlistchar=0x3b fontsize=9\")"},
        {"options after the automatic item", "", "x", "fontsize=9",
         "PDF_create_textflow(\"x\", 0, \"begoptlistchar=0x3c fontsize=9\")"},
        {"style sheet already a macro", "<macro {p {fontsize=9}}>", "x", "",
         "PDF_create_textflow(\"<macro {p {fontsize=9}}>x\", 0, \"begoptlistchar=0x3c \")"},
        {"text defines macros itself", "p {fontsize=9}", "<?pdflib macro {q {fontsize=1}}?>x", "",
         "PDF_create_textflow(\"<macro {q {fontsize=1}}>x\", 0, \"begoptlistchar=0x3c \")"},
        {"less-than in the text", "p {fontsize=9}", "a &lt; b", "",
         "PDF_create_textflow(\";macro {\np {fontsize=9}\n}>a < b\", 0, \"begoptlistchar=0x3b \")"},
        {"plain text: first character, one line feed dropped", "", "a\n\n", "",
         "PDF_create_textflow(\"a\n\", 0, \"begoptlistchar=0x61 \")"},
    };
    for (const Case& c : cases) {
        engine().clear();
        // Assigned in every round, also when empty, because data() keeps the style sheet of the
        // round before.
        data().styleSheet = c.styleSheet;
        ValueMap fields{{"width", 10}, {"height", 10}};
        if (!c.textoptions.empty()) fields.set("textoptions", c.textoptions);
        // The line feed at the end doubles as the mark for the plain text case; the others are
        // read as markup.
        if (c.text.ends_with('\n')) fields.set("flowtype", "text");
        play(frame(fields, {cdata(c.text)}));
        EXPECT_TRUE(contains(calls(), c.created)) << c.label << "\n"
                                                  << ::testing::PrintToString(calls());
    }
}

TEST_F(TextPlayers, FailuresOfTheEngineTextFlow) {
    // The preset value stands in for the engine's answer; "_boxempty" is turned into an exception.
    engine().set("ret:PDF_fit_textflow", "_boxempty");
    try {
        play(frame({{"height", 10}}, {cdata("x")}));
        ADD_FAILURE() << "frame without width placed";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Textframe without dimensions (or frame too small?)");
    }
    // A handle of -1 means that creation failed, and the play stops before the fit. The message
    // quotes the converted text, so <u> appears as underline=true.
    engine().set("ret:PDF_create_textflow", "-1");
    try {
        play(frame({{"height", 10}}, {cdata("<u>x</u>")}));
        ADD_FAILURE() << "failed text flow accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Could not create textflow from <underline=true>x<underline=false>");
    }
}

// Text the engine could not place (even at the smallest size allowed) is reported, and
// the play goes on; placed text is not.
TEST_F(TextPlayers, TextLeftOverIsReportedAsAWarning) {
    // Overrides just the warning callback, so the other events a controller sends do not end up in
    // seen.
    struct Warnings : GeneratorRunner {
        std::vector<std::string> seen;
        void onControllerWarning(const std::string& message) override { seen.push_back(message); }
    } listener;
    controller().addControllerListener(listener);
    // Used both in a frame and in a template block. In the warnings the tags are stripped, the
    // nextline becomes " / " and &amp; reads as &.
    const ValueList address = {cdata("<b>Winkel adres</b><nextline/>Lange &amp; straat 1")};

    // "_stop" is the answer for text that was placed completely, so this play must stay silent.
    engine().set("ret:PDF_fit_textflow", "_stop");
    play(frame({{"name", "TF_3"}, {"width", 100}, {"height", 10}}, address));
    EXPECT_TRUE(listener.seen.empty());

    // A text block of a loaded template; its box reads as zero from the stand-in engine.
    PdiDocument templateDocument(controller().wrapper());
    PdiPage templatePage(templateDocument, 0);
    // The third case gives no templateName, so its block is looked up in the first loaded
    // template, and this is the only one.
    data().templateBlocks["tpl"]["address"] = std::make_shared<PdiBlock>(0, templatePage);

    struct Case {
        ValueMap token;
        std::string warning;
    };
    // A named frame and a template block are quoted by name, while the unnamed Textflow gets the
    // short message. Its two text pieces are joined with a space.
    const std::vector<Case> cases = {
        {frame({{"name", "TF_3"}, {"width", 100}, {"height", 10}}, address),
         "Text does not fit in frame \"TF_3\": Winkel adres / Lange & straat 1"},
        {ValueMap{{"type", "Textflow"},
                  {"urx", 10},
                  {"ury", 10},
                  {"flowtype", "text"},
                  {"children", ValueList{cdata("een"), cdata("twee")}}},
         "Text does not fit: een twee"},
        {ValueMap{{"type", "Templatetext"}, {"name", "address"}, {"children", address}},
         "Text does not fit in frame \"address\": Winkel adres / Lange & straat 1"},
    };
    engine().set("ret:PDF_fit_textflow", "_boxfull");
    for (const Case& c : cases) {
        listener.seen.clear();
        play(c.token);
        // Compares the whole list, so a second warning for the same text would fail as well.
        EXPECT_EQ(listener.seen, std::vector<std::string>{c.warning});
    }
    EXPECT_EQ(data().textflows.count("TF_3"), 1u);
}

TEST_F(TextPlayers, TextflowPlainTextAndBox) {
    play(ValueMap{{"type", "Textflow"},
                  {"name", "F"},
                  {"llx", 10},
                  {"lly", 20},
                  {"urx", 110},
                  {"ury", 70},
                  {"rotate", 0},
                  {"flowtype", "text"},
                  {"options", "fitmethod=auto"},
                  {"children", ValueList{cdata("<a"), cdata("\n b\xC2\xAD c")}}});
    // The corners become an origin and a size: 110-10=100 wide and 70-20=50 high. The two pieces
    // are joined with a space, and the spaces after the line feed and after the soft hyphen (C2
    // AD) are dropped. The expected literal is split after \xAD because the following c is a hex
    // digit and would be read as part of the escape. The begin character is 0x3c since the plain
    // text itself starts with '<'.
    EXPECT_EQ(calls(),
              (Calls{"PDF_save()", "PDF_translate(10, 20)", "PDF_rotate(0)",
                     "PDF_create_textflow(\"<a \nb\xC2\xAD"
                     "c\", 0, \"begoptlistchar=0x3c \")",
                     "PDF_fit_textflow(0, 0, 0, 100, 50, \"fitmethod=auto\")", "PDF_restore()"}));
    EXPECT_EQ(data().textflows.at("F"), 0);
}

TEST_F(TextPlayers, BorderSidesColoursAndFill) {
    controller().topdown = false;
    play(frame({{"width", 100}, {"height", 50}}, {border({{"borderThickness", 2},
                                                          {"borderThicknessLeft", 0},
                                                          {"borderColor", "#FF0000"},
                                                          {"borderColorTop", "#0000FF"},
                                                          {"borderAlpha", 0.5},
                                                          {"fillColor", "#00FF00"},
                                                          {"fillAlpha", 0.25}})}));
    const Calls all = calls();
    // Starts at the second call to step over the frame's own PDF_save; the next one opens the
    // state of the fill.
    const auto begin = std::find(all.begin() + 1, all.end(), "PDF_save()");
    // Hides the helper function of the same name from here on, so tokens have to be built above
    // this line. The range runs to the end and includes the restore of the frame itself.
    const Calls border(begin, all.end());
    // The fill goes beneath the text, in a state of its own; the sides come after it.
    EXPECT_EQ(border, (Calls{"PDF_save()",
                             "PDF_create_gstate(\"opacityfill=0.25\")",
                             "PDF_set_gstate(0)",
                             "PDF_setcolor(\"fill\", \"rgb\", 0, 1, 0, 0)",
                             "PDF_moveto(0, 2)",
                             "PDF_lineto(98, 2)",
                             "PDF_lineto(98, 48)",
                             "PDF_lineto(0, 48)",
                             "PDF_lineto(0, 2)",
                             "PDF_fill()",
                             "PDF_restore()",
                             "PDF_create_textflow(\"\", 0, \"begoptlistchar=0x3c \")",
                             "PDF_fit_textflow(0, 0, 2, 98, 48, \"\")",
                             "PDF_save()",
                             "PDF_set_graphics_option(\"linejoin=0\")",
                             "PDF_set_graphics_option(\"linecap=0\")",
                             "PDF_create_gstate(\"opacitystroke=0.5\")",
                             "PDF_set_gstate(1)",
                             "PDF_setcolor(\"stroke\", \"rgb\", 1, 0, 0, 0)",
                             "PDF_setlinewidth(2)",
                             "PDF_moveto(0, 1)",
                             "PDF_lineto(100, 1)",
                             "PDF_stroke()",
                             "PDF_create_gstate(\"opacitystroke=0.5\")",
                             "PDF_set_gstate(2)",
                             "PDF_setcolor(\"stroke\", \"rgb\", 1, 0, 0, 0)",
                             "PDF_setlinewidth(2)",
                             "PDF_moveto(0, 49)",
                             "PDF_lineto(100, 49)",
                             "PDF_stroke()",
                             "PDF_create_gstate(\"opacitystroke=0.5\")",
                             "PDF_set_gstate(3)",
                             "PDF_setcolor(\"stroke\", \"rgb\", 1, 0, 0, 0)",
                             "PDF_setlinewidth(2)",
                             "PDF_moveto(99, 2)",
                             "PDF_lineto(99, 48)",
                             "PDF_stroke()",
                             "PDF_restore()",
                             "PDF_restore()"}));
}

}  // namespace
