// Resource players: what each records in the document store and the engine calls it
// makes, by engine version where they differ.

#include <pkg_pdflib/generator/script_controller.h>
#include <pkg_pdflib/generator/tokens/pdflib.h>

#include "player_test_support.h"

using namespace player_test;

namespace {

class ResourcePlayersTest : public StubPlayerTest {
protected:
    TempFolder folder;

    // Plays the tokens inside one document and hands back the store as the document's
    // last page saw it (the store is emptied when the document ends).
    DictData playInDocument(TokenList tokens) {
        auto wrapper = makeWrapper();
        // The added page guarantees a page-end event even for tokens that draw no page. It also
        // comes last, so the copy shows what is still stored after the test's own pages have
        // ended.
        tokens.push_back(tokens::Page::make({.width = 1, .height = 1, .options = ""}));
        auto root = tokens::Pdflib::make(
            {.basepath = folder.path().string(),
             .children = {tokens::Document::make(
                 {.filename = (folder.path() / ("d" + std::to_string(++n_) + ".pdf")).string(),
                  .children = std::move(tokens)})}});
        // The controller is driven directly instead of through the runner, because the snapshot
        // needs access to its store.
        auto controller = ScriptController::create(*wrapper, *root);
        struct Snapshot : RecordingRunner {
            ScriptController* c = nullptr;
            DictData seen;
            // Copies the store at each page end, overwriting the earlier copy, so the last page's
            // state is what remains.
            void onControllerEndPage() override { seen = c->dictData(); }
        } snapshot;
        // Must be set before playing, since the first page end dereferences it.
        snapshot.c = controller.get();
        controller->addControllerListener(snapshot);
        // The runner is registered for both kinds of events, so tests can look for controller and
        // task errors in one list.
        controller->addControllerListener(runner);
        controller->addTaskListener(runner);
        controller->doPlay();
        return snapshot.seen;
    }

private:
    // Numbers the output files, so a test that plays twice writes d1.pdf and then d2.pdf.
    int n_ = 0;
};

TEST_F(ResourcePlayersTest, FontsAreRegisteredWithTheirLocatedPathByEngineVersion) {
    writeFile(folder.path() / "fonts/Arial.ttf", "x");
    // The search path option answers with string index 5, and string 5 holds the folder.
    // "Arial.ttf" is found that way, while "./fonts/Arial.ttf" goes through the base path; both
    // lead to the same file.
    engine().set("option:searchpath", "5");
    engine().set("string:5", (folder.path() / "fonts").string());
    engine().set("ret:PDF_load_font", "7");
    DictData seen = playInDocument({tokens::Fonts::make(
        {.children = {tokens::Loadfont::make({.name = "A", .filename = "Arial.ttf"}),
                      tokens::Loadfont::make({.name = "B",
                                              .filename = "./fonts/Arial.ttf",
                                              .encoding = "winansi",
                                              .options = " a=1  b=2 "})}})});
    EXPECT_EQ(
        engine().callsOf("PDF_set_option").back(),
        "PDF_set_option(\"fontoutline={{B}={" + folder.path().string() + "/fonts/Arial.ttf}}\")");
    // Font A shows the defaults for encoding and options. Font B's own values replace them, with
    // outer blanks trimmed and inner runs reduced to one: " a=1  b=2 " becomes "a=1 b=2".
    EXPECT_EQ(engine().callsOf("PDF_load_font"),
              (std::vector<std::string>{"PDF_load_font(\"A\", 0, \"unicode\", \"embedding=true\")",
                                        "PDF_load_font(\"B\", 0, \"winansi\", \"a=1 b=2\")"}));
    EXPECT_EQ(seen.fonts, (InsertionOrderedMap<std::string, int>{{"A", 7}, {"B", 7}}));
    EXPECT_EQ(seen.fontEncodings.at("B"), "winansi");
    // Filtering by prefix keeps other option calls out of the count, leaving one outline per font
    // in load order.
    const auto outlines = traceOf({"PDF_set_option(\"fontoutline"});
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_EQ(outlines[0], "PDF_set_option(\"fontoutline={{A}={" + folder.path().string() +
                               "/fonts/Arial.ttf}}\")");
}

TEST_F(ResourcePlayersTest, EngineNineGetsTheFontOutlineAsParameter) {
    // The version has to be chosen before playing, because the wrapper is created inside the
    // helper.
    useVersion("9_0_2");
    writeFile(folder.path() / "a.ttf", "x");
    playInDocument({tokens::Fonts::make(
        {.children = {tokens::Loadfont::make({.name = "A", .filename = "./a.ttf"})}})});
    // Name and value are separate arguments here, so the value has one layer of braces less than
    // in the option form, where the whole pair is wrapped again.
    EXPECT_EQ(engine().callsOf("PDF_set_parameter").back(),
              "PDF_set_parameter(\"fontoutline\", \"{A}={" + folder.path().string() + "/a.ttf}\")");
}

TEST_F(ResourcePlayersTest, SpotColoursGraphicsStatesAndLayersAreRecordedByName) {
    engine().set("ret:PDF_makespotcolor", "3");
    engine().set("ret:PDF_create_gstate", "4");
    engine().set("ret:PDF_define_layer", "5");
    DictData seen = playInDocument({
        tokens::Colors::make(
            {.children = {tokens::Makespotcolor::make({}),
                          tokens::Makespotcolor::make(
                              {.name = "Gold", .c = "0.1", .m = "1/4", .y = "", .k = "1"}),
                          tokens::Makespotcolor::make(
                              {.name = "Light", .spot = "Gold", .alpha = 0.5}),
                          tokens::Makespotcolor::make({.name = "X", .spot = "None"})}}),
        tokens::Graphicsstates::make({.children = {tokens::Makegraphicsstate::make(
                                          {.name = "G", .options = " opacityfill=0.5 "})}}),
        tokens::Layers::make({.children = {tokens::Makelayer::make({.name = "L"})}}),
    });
    // Components are parsed as numbers or fractions, so "1/4" arrives as 0.25, and missing ones
    // count as 0. "Light" refers to "Gold" and so uses its handle 3 with alpha 0.5 as the tint.
    // The spot name "None" gives handle -1 with full tint 1.
    EXPECT_EQ(engine().callsOf("PDF_setcolor"),
              (std::vector<std::string>{"PDF_setcolor(\"fill\", \"cmyk\", 0, 0, 0, 0)",
                                        "PDF_setcolor(\"fill\", \"cmyk\", 0.1, 0.25, 0, 1)",
                                        "PDF_setcolor(\"fill\", \"spot\", 3, 0.5, 0, 0)",
                                        "PDF_setcolor(\"fill\", \"spot\", -1, 1, 0, 0)"}));
    EXPECT_EQ(engine().callsOf("PDF_makespotcolor")[0], "PDF_makespotcolor(\"\", 0)");
    EXPECT_EQ(seen.spotColors.size(), 4u);
    EXPECT_EQ(engine().callsOf("PDF_create_gstate"),
              std::vector<std::string>{"PDF_create_gstate(\"opacityfill=0.5\")"});
    // The store maps the name to the handle the engine was told to return, as it does for the
    // layer below.
    EXPECT_EQ(seen.graphicsStates.at("G"), 4);
    EXPECT_EQ(engine().callsOf("PDF_define_layer"),
              std::vector<std::string>{"PDF_define_layer(\"L\", 0, \"\")"});
    EXPECT_EQ(seen.layers.at("L"), 5);
}

// Both "cover.ai" and "cover" resolve to cover.pdf and are opened separately, while "none.ai"
// becomes a missing none.pdf and is only reported. The wrapper helper sets a page count of 3, so
// master pages 2 and 1 are within range.
TEST_F(ResourcePlayersTest, MasterPagesAreLookedForAsPdfAndLaidOntoPages) {
    writeFile(folder.path() / "cover.pdf", "x");
    engine().set("ret:PDF_open_pdi_document", "6");
    engine().set("ret:PDF_open_pdi_page", "8");
    playInDocument({
        tokens::Masterpages::make(
            {.children = {tokens::Loadmasterpage::make({.name = "m", .filename = "./cover.ai"}),
                          tokens::Loadmasterpage::make({.name = "n", .filename = "./cover"}),
                          tokens::Loadmasterpage::make({.name = "o", .filename = "./none.ai"})}}),
        tokens::Page::make(
            {.width = 1, .height = 1, .master = "m", .masterpages = "2, 1", .options = ""}),
        tokens::Page::make({.width = 1, .height = 1, .master = "unknown", .options = ""}),
    });
    const std::string cover = folder.path().string() + "/cover.pdf";
    EXPECT_EQ(engine().callsOf("PDF_open_pdi_document"),
              (std::vector<std::string>{"PDF_open_pdi_document(\"" + cover + "\", 0, \"\")",
                                        "PDF_open_pdi_document(\"" + cover + "\", 0, \"\")"}));
    // Pages are opened in the order written, 2 before 1. The page naming an unknown master adds no
    // call, so the list has just these two.
    EXPECT_EQ(engine().callsOf("PDF_open_pdi_page"),
              (std::vector<std::string>{"PDF_open_pdi_page(6, 2, \"\")",
                                        "PDF_open_pdi_page(6, 1, \"\")"}));
    EXPECT_EQ(engine().callsOf("PDF_fit_pdi_page")[0], "PDF_fit_pdi_page(8, 0, 0, \"adjustpage\")");
    EXPECT_EQ(engine().callsOf("PDF_close_pdi_page"),
              std::vector<std::string>{"PDF_close_pdi_page(8)"});
    EXPECT_NE(
        std::find(runner.events.begin(), runner.events.end(),
                  "ControllerError(File does not exist: " + folder.path().string() + "/none.pdf)"),
        runner.events.end());
    // Both master documents are closed when the document ends.
    EXPECT_EQ(engine().callsOf("PDF_close_pdi_document").size(), 2u);
}

TEST_F(ResourcePlayersTest, TemplatesAreOpenedAndTheirPagesPlacedByPageOptions) {
    writeFile(folder.path() / "t.pdf", "x");
    engine().set("ret:PDF_open_pdi_document", "2");
    engine().set("ret:PDF_open_pdi_page", "9");
    engine().set("pcos:length:pages", "0");
    DictData seen = playInDocument({
        tokens::Templates::make(
            {.children = {tokens::Loadtemplate::make({.name = "T", .filename = "./t.pdf"})}}),
        tokens::Page::make({.width = 1, .height = 1, .template_ = "T", .options = ""}),
        tokens::Page::make(
            {.width = 1, .height = 1, .template_ = "T", .options = "", .trimbox = "0 0 1 1"}),
    });
    // A page without boxes of its own clones those of the template, on opening and on placing
    // alike. The page with a trimbox gets no such option in either call.
    EXPECT_EQ(engine().callsOf("PDF_open_pdi_page"),
              (std::vector<std::string>{"PDF_open_pdi_page(2, 1, \"cloneboxes=true\")",
                                        "PDF_open_pdi_page(2, 1, \"\")"}));
    EXPECT_EQ(engine().callsOf("PDF_fit_pdi_page"),
              (std::vector<std::string>{"PDF_fit_pdi_page(9, 0, 0, \"cloneboxes=true\")",
                                        "PDF_fit_pdi_page(9, 0, 0, \"\")"}));
    EXPECT_EQ(seen.templates.at("T"), 2);
    // The entry must exist even when it holds no blocks, as at() throws for an unknown name.
    EXPECT_TRUE(seen.templateBlocks.at("T").empty());
    // Links the opened page 9 back to its document 2. Both template pages received handle 9, so
    // they share this one entry.
    EXPECT_EQ(seen.templatePageDocuments.at(9), 2);
}

TEST_F(ResourcePlayersTest, StylesheetJoinsItsTextsOnOneLine) {
    DictData seen = playInDocument({tokens::Stylesheet::make(
        {.children = {tokens::Cdata::make({.text = "  .a {\n\tcolor: red;  }"}),
                      tokens::Cdata::make({.text = ".b\r\n{ }"})}})});
    // Line breaks, tabs and repeated blanks each shrink to one blank, the ends are trimmed, and
    // one blank separates the two texts.
    EXPECT_EQ(seen.styleSheet, ".a { color: red; } .b { }");
    // A second play makes a new wrapper and controller, so this result does not come from the
    // first sheet.
    seen = playInDocument(
        {tokens::Stylesheet::make({.children = {tokens::Cdata::make({.text = ""})}})});
    EXPECT_EQ(seen.styleSheet, "");
}

}  // namespace
