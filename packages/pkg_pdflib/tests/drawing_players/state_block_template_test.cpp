/*
 * Feeds small hand-built tokens to the drawing players and compares the engine calls they cause,
 * recorded as strings, with an expected list. The token helper builds the input, play runs it
 * against the state preset in data() and controller(), and calls() reads the record back. The
 * record grows until engine().clear(), which is called where a later play must be judged alone.
 * DrawingState and BlockDefinitions are aliases that only give the common fixture another suite
 * name, while TemplateFillers extends it with a file on disk, a page token and a page handle.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "player_fixture.h"

namespace {

using namespace drawing_test;
using Calls = std::vector<std::string>;

// The type argument wins over a "type" entry in fields. With no children the key is left out
// altogether, so the player sees a token that has none rather than one with an empty list.
ValueMap token(const std::string& type, ValueMap fields, ValueList children = {}) {
    fields.set("type", type);
    if (!children.empty()) fields.set("children", std::move(children));
    return fields;
}

using DrawingState = DrawingPlayerTest;

TEST_F(DrawingState, TransformationsReachTheEngine) {
    struct Case {
        ValueMap token;
        Calls expected;
    };
    // Missing values fall back to the neutral transformation, except that Rotate without an angle
    // makes no call at all. Number fields may hold expressions: "15*2" arrives as 30. Skew hands
    // over sy before sx, so sx=10 and sy=0 give PDF_skew(0, 10). Save wraps its children between
    // the save and restore calls.
    const std::vector<Case> cases = {
        {token("Rotate", {}), {}},
        {token("Rotate", {{"angle", "15*2"}}), {"PDF_rotate(30)"}},
        {token("Scale", {}), {"PDF_scale(1, 1)"}},
        {token("Skew", {{"sx", 10}, {"sy", 0}}), {"PDF_skew(0, 10)"}},
        {token("Translate", {}), {"PDF_translate(0, 0)"}},
        {token("Save", {}, {token("Rotate", {{"angle", 5}})}),
         {"PDF_save()", "PDF_rotate(5)", "PDF_restore()"}},
    };
    for (const Case& c : cases) {
        engine().clear();
        play(c.token);
        EXPECT_EQ(calls(), c.expected) << c.token.at("type").toString();
    }
}

TEST_F(DrawingState, NamedStatesAndLayersMustBeDefined) {
    // The names are resolved to these handles, so 4 and 2 must turn up in the calls below; the
    // child state has to fall between the begin and end of its layer.
    data().graphicsStates["half"] = 4;
    data().layers["L1"] = 2;
    play(token("Layer", {{"name", "L1"}}, {token("Graphicsstate", {{"name", "half"}})}));
    EXPECT_EQ(calls(), (Calls{"PDF_begin_layer(2)", "PDF_set_gstate(4)", "PDF_end_layer()"}));
    engine().clear();
    EXPECT_THROW(play(token("Graphicsstate", {{"name", "none"}})), std::runtime_error);
    // An empty name is an error like an unknown one and does not mean "no layer"; it shows up as
    // '' in the message.
    for (const std::string name : {"L2", ""}) {
        try {
            play(token("Layer", {{"name", name}}));
            ADD_FAILURE() << "layer " << name << " begun";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Layer '" + name + "' not defined");
        }
    }
    // Nothing recorded since the clear means that the lookups fail before the engine is touched,
    // so no layer is left open.
    EXPECT_TRUE(calls().empty());
}

using BlockDefinitions = DrawingPlayerTest;

TEST_F(BlockDefinitions, ImageBlockDictionaryEnteredIntoThePageContainer) {
    // Blocks refuses to play while topdown is set, as PdfBlockOrderAndNames shows.
    controller().topdown = false;
    play(token("Blocks", {},
               {token("Imageblock", {{"name", "logo"},
                                     {"llx", 10},
                                     {"lly", 20},
                                     {"urx", 110},
                                     {"ury", 70},
                                     {"orientate", "north"}})}));
    // Handles count up from 0 in order of creation: 0 is the page container, 1 the block, 2 its
    // Rect, 3 its position and 4 the Custom dictionary. The order matters, since each container is
    // created before it is inserted by handle, and the block goes into container 0 last, once it
    // is complete.
    EXPECT_EQ(
        calls(),
        (Calls{"PDF_poca_new(\"containertype=dict usage=blocks\")",
               "PDF_poca_new(\"containertype=dict usage=blocks type=name key=Type value=Block\")",
               "PDF_poca_new(\"containertype=array usage=blocks type=float values={10.0 20.0 "
               "110.0 70.0}\")",
               "PDF_poca_insert(1, \"type=array key=Rect value=2\")",
               "PDF_poca_insert(1, \"type=name key=Name value={logo}\")",
               "PDF_poca_insert(1, \"type=name key=Subtype value=Image\")",
               "PDF_poca_insert(1, \"type=name key=fitmethod value=auto\")",
               "PDF_poca_insert(1, \"type=name key=orientate value=north\")",
               "PDF_poca_new(\"containertype=array usage=blocks type=float values={0 0}\")",
               "PDF_poca_insert(1, \"type=array key=position value=3\")",
               "PDF_poca_new(\"containertype=dict usage=blocks type=name key=Type value=Custom\")",
               "PDF_poca_insert(4, \"type=string key=field value={logo}\")",
               "PDF_poca_insert(1, \"type=dict key=Custom value=4\")",
               "PDF_poca_insert(0, \"type=dict key={logo} direct=false value=1\")"}));
    // Only the page container is remembered; handles 1 to 4 are reachable through it and are not
    // listed.
    EXPECT_EQ(data().blockDictionary, 0);
    EXPECT_EQ(data().pocaObjects, std::vector<int>{0});
}

TEST_F(BlockDefinitions, PdfBlockOrderAndNames) {
    controller().topdown = false;
    play(token("Blocks", {}, {token("Pdfblock", {{"name", "art_12"}, {"orientate", "west"}})}));
    const Calls all = calls();
    // The number after the underscore sets the order, counted one higher: art_12 gives 13. Only
    // the presence of these calls is checked, not their sequence.
    for (const std::string expected :
         {"PDF_poca_insert(1, \"type=name key=Subtype value=PDF\")",
          "PDF_poca_insert(1, \"type=name key=fitmethod value=nofit\")",
          "PDF_poca_insert(1, \"type=integer key=defaultpdfpage value=1\")",
          "PDF_poca_insert(4, \"type=integer key=order value=13\")",
          "PDF_poca_insert(4, \"type=string key=extraoptions value={fitrotation=0.0 "
          "bleed=3.0}\")"}) {
        EXPECT_NE(std::find(all.begin(), all.end(), expected), all.end()) << expected;
    }
    // The name must be one prefix, one underscore and a number. These lack the underscore, have
    // one too many, are empty, or end in something that is not a number.
    for (const std::string name : {"art", "a_b_1", "", "art_x"}) {
        engine().clear();
        EXPECT_THROW(play(token("Blocks", {}, {token("Pdfblock", {{"name", name}})})),
                     std::runtime_error)
            << name;
        EXPECT_EQ(calls().size(), 1u) << name << ": only the page container is made";
    }
    // The orientation is checked first: even an empty Blocks token throws, and the page container
    // is not created.
    controller().topdown = true;
    engine().clear();
    try {
        play(token("Blocks", {}));
        ADD_FAILURE() << "blocks on a top-down page";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(
            e.what(),
            "When creating poca blocks, the page must have the 'topdown=false' option set.");
    }
    EXPECT_TRUE(calls().empty());
}

TEST_F(BlockDefinitions, LayoutAidsNeedTheirFont) {
    controller().topdown = false;
    data().fonts["F"] = 3;
    // Handed to play as the enclosing page, because the guide lines run across its full size: to
    // y=100 for the vertical and to x=200 for the horizontal ones.
    TokenPtr page =
        build(token("Page", {{"width", 200}, {"height", 100}, {"options", "topdown=false"}}));
    play(token("Blocks", {{"showlayout", true}, {"showpageboxes", true}, {"fontname", "F"}},
               {token("Textblock",
                      {{"name", "t"}, {"llx", 10}, {"lly", 20}, {"urx", 50}, {"ury", 60}}),
                token("Pdfblock",
                      {{"name", "p_0"}, {"llx", 1}, {"lly", 2}, {"urx", 3}, {"ury", 4}})}),
         page.get());
    const Calls all = calls();
    // For p_0 the guides pass through llx=1 and ury=4. Labels are placed 3 right of llx and 13
    // below ury: t lands at 10+3=13 and 60-13=47, p_0 at 1+3=4 and 4-13=-9. The font handle 3
    // comes from data().fonts.
    for (const std::string expected :
         {"PDF_setcolor(\"stroke\", \"cmyk\", 0, 0, 1, 0.5)", "PDF_moveto(1, 0)",
          "PDF_lineto(1, 100)", "PDF_moveto(0, 4)", "PDF_lineto(200, 4)", "PDF_setfont(3, 10)",
          "PDF_setcolor(\"stroke\", \"rgb\", 1, 0.22, 0.22, 1)", "PDF_closepath_stroke()",
          "PDF_show_xy(\"t\", 13, 47)", "PDF_show_xy(\"p_0\", 4, -9)"}) {
        EXPECT_NE(std::find(all.begin(), all.end(), expected), all.end()) << expected;
    }
    // There is no block to label here, so the font is required by showlayout itself.
    try {
        play(token("Blocks", {{"showlayout", true}, {"fontname", "G"}}));
        ADD_FAILURE() << "layout drawn without its font";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Font 'G' not defined");
    }
}

// Gives the template players a file that exists, a page token naming the template "tpl", and 7 as
// the handle of the template page. The file holds a single character, which is enough because the
// engine only records the open calls. The process id in its name keeps test processes running side
// by side from removing each other's file.
class TemplateFillers : public DrawingPlayerTest {
protected:
    void SetUp() override {
        DrawingPlayerTest::SetUp();
        file_ = std::filesystem::temp_directory_path() /
                ("template_filler_" + std::to_string(::getpid()) + ".pdf");
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before a test starts.
        std::ofstream(file_) << "x";
        page_ = build(token("Page", {{"template", "tpl"}}));
        data().templatePage = 7;
    }
    void TearDown() override {
        std::filesystem::remove(file_);
        DrawingPlayerTest::TearDown();
    }
    std::filesystem::path file_;
    TokenPtr page_;
};

TEST_F(TemplateFillers, PagesAndBlocksOfTheTemplatePage) {
    // Maps the field name used by the token to the block name in the template; PDF_fill_pdfblock
    // must receive block_1, not field.
    data().templateFields["tpl"] = {{"field", "block_1"}};
    play(token("Templatepage", {}), page_.get());
    play(token("Templateblock", {{"name", "field"},
                                 {"filename", file_.string()},
                                 {"page", 2},
                                 {"options", "fitmethod=meet"}}),
         page_.get());
    EXPECT_EQ(calls(), (Calls{"PDF_fit_pdi_page(7, 0, 0, \"cloneboxes=true\")",
                              "PDF_open_pdi_document(\"" + file_.string() +
                                  "\", 0, \"inmemory=false errorpolicy=return\")",
                              "PDF_open_pdi_page(0, 2, \"errorpolicy=return\")",
                              "PDF_fill_pdfblock(7, \"block_1\", 0, \"fitmethod=meet\")",
                              "PDF_close_pdi_page(0)", "PDF_close_pdi_document(0)"}));
    // The handle in data().templatePage is not sufficient: without the page token the play throws.
    EXPECT_THROW(play(token("Templatepage", {})), std::runtime_error);
}

TEST_F(TemplateFillers, MissingBlocksReportedOrRaised) {
    // One recorder listens on both channels, so a single report leaves two entries, the
    // controller's first. A missing block in Templateblock is only reported, whereas Templateimage
    // and Templatetext throw.
    ErrorRecorder errors;
    controller().addControllerListener(errors);
    controller().addTaskListener(errors);
    play(token("Templateblock", {{"name", "nope"}, {"filename", file_.string()}}), page_.get());
    EXPECT_EQ(errors.seen, (Calls{"controller Block does not exist: nope", "task Block does not exist: nope"}));
    try {
        play(token("Templateimage", {{"name", "nope"}, {"filename", file_.string()}}), page_.get());
        ADD_FAILURE() << "image block filled";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "templateimage::block 'nope' does not exist");
    }
    try {
        play(token("Templatetext", {{"templateName", "other"}, {"name", "x"}}));
        ADD_FAILURE() << "text block filled";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Block for other not found.");
    }
}

TEST_F(TemplateFillers, TextWithoutTemplateNameUsesTheFirstLoadedTemplate) {
    // Loaded as "zeta" first, then "alpha": load order counts, not the name; the
    // blocks are listed in the order they were read too.
    data().templateBlocks["zeta"] = {{"z2", nullptr}, {"z1", nullptr}};
    data().templateBlocks["alpha"] = {{"a1", nullptr}};
    try {
        // With no templateName the message has an empty name, hence the two spaces after "from".
        // Only the block names are read on this path, so null blocks will do.
        play(token("Templatetext", {{"name", "x"}}, {cdata("t")}));
        ADD_FAILURE() << "text block filled";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Block x from  not found. Available blocks: (z2, z1)");
    }
}

TEST_F(TemplateFillers, TextBlockFilledWithItsOptionListInFront) {
    data().styleSheet = "p {fontsize=9}";
    play(token("Templatetext",
               {{"name", "f"},
                {"useBlock", true},
                {"textoptions", "fontsize=12"},
                {"options", "fitmethod=auto"}},
               {cdata("<p>x</p>")}));
    // The whole option list travels inside the text: first the begin character and textoptions,
    // then the style sheet wrapped as a macro, then the content, where <p> has become the macro
    // call <&p> and </p> leaves nothing behind.
    EXPECT_EQ(calls(),
              (Calls{"PDF_save()",
                     "PDF_fill_textblock(7, \"f\", \"<begoptlistchar=0x3c fontsize=12><macro {\np "
                     "{fontsize=9}\n}><&p>x\", 0, \"fitmethod=auto\")",
                     "PDF_restore()"}));
}

}  // namespace
