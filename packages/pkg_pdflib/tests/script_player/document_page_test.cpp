// Root, document, page and merged-page players against the stand-in engine: the option
// lists they build (numbers written as the engine expects them), the files they write
// and move, and what they leave in the document store.

#include <pkg_core/qv_paths.h>
#include <pkg_pdflib/generator/dict_data.h>
#include <pkg_pdflib/generator/script_controller.h>
#include <pkg_pdflib/generator/tokens/pdflib.h>

#include "player_test_support.h"

using namespace player_test;

namespace {

// Plays whole trees and leaves the recorded calls for the test to compare. The runner and the
// engine live as long as the test, so a test that plays more than once clears the engine in
// between to see only the latest calls.
class PlayerTest : public StubPlayerTest {
protected:
    static TokenPtr onePage() {
        return tokens::Page::make({.width = 1, .height = 1, .options = ""});
    }
    TempFolder folder;

    void play(const std::shared_ptr<tokens::Pdflib>& root) {
        auto wrapper = makeWrapper();
        runner.run(*root, *wrapper);
    }
    std::shared_ptr<tokens::Pdflib> oneDocument(TokenList children,
                                                tokens::Pdflib::Args args = {}) {
        // Replaces any children already in the arguments; the other root settings, such as the
        // grid, are kept.
        args.children = {tokens::Document::make(
            {.filename = (folder.path() / "out.pdf").string(), .children = std::move(children)})};
        return tokens::Pdflib::make(std::move(args));
    }
};

// Boxes are added after the page's own options, in the order media, crop, trim, bleed, art, and a
// box that the options already name is left as written there.
TEST_F(PlayerTest, PageOptionListsGetTheirBoxesAppended) {
    struct Case {
        tokens::Page::Args page;
        std::string expected;
    };
    // Without a media box one is built from width and height, as in "0.0 0.0 595.0 842.0". A given
    // box decides the page size instead: "0 0 300 400" turns 595 by 842 into 300 by 400. Sizes may
    // be expressions, so "100 * 2" becomes 200, and outer spaces of the options are trimmed. In
    // the last case the options' trim box "1 1 9 9" wins over the field's "2 2 8 8".
    std::vector<Case> cases;
    cases.push_back(
        {{.width = 595, .height = 842, .options = "topdown=true"},
         "PDF_begin_page_ext(595, 842, \"topdown=true mediabox={0.0 0.0 595.0 842.0}\")"});
    cases.push_back({{.width = 595, .height = 842, .options = "", .mediabox = "0 0 300 400"},
                     "PDF_begin_page_ext(300, 400, \" mediabox={0 0 300 400}\")"});
    cases.push_back({{.width = "100 * 2", .height = 0.5, .options = "  mediabox={0 0 1 1}  "},
                     "PDF_begin_page_ext(200, 0.5, \"mediabox={0 0 1 1}\")"});
    cases.push_back({{.width = 10,
                      .height = 10,
                      .options = "trimbox={1 1 9 9}",
                      .cropbox = "0 0 10 10",
                      .trimbox = "2 2 8 8",
                      .bleedbox = "0 0 10 10",
                      .artbox = "3 3 7 7"},
                     "PDF_begin_page_ext(10, 10, \"trimbox={1 1 9 9} mediabox={0.0 0.0 10.0 10.0} "
                     "cropbox={0 0 10 10} bleedbox={0 0 10 10} artbox={3 3 7 7}\")"});
    // Not const, because the page arguments are moved out of the row; each row is used once.
    for (Case& c : cases) {
        SCOPED_TRACE(c.expected);
        engine().clear();
        play(oneDocument({tokens::Page::make(std::move(c.page))}));
        EXPECT_EQ(engine().callsOf("PDF_begin_page_ext"), std::vector<std::string>{c.expected});
        // The next row writes to the same name and would be refused if the file existed. Removing
        // a file that is not there is no error.
        fs::remove(folder.path() / "out.pdf");
    }
}

TEST_F(PlayerTest, PageRecordsItsBoxAndOrientationForTheTokensDrawnOnIt) {
    auto wrapper = makeWrapper();
    // The mixed case in "TopDown=True" is deliberate input: the orientation must be recognised
    // whatever the case.
    auto root =
        oneDocument({tokens::Page::make({.width = 595, .height = 842, .options = "TopDown=True"})});
    auto controller = ScriptController::create(*wrapper, *root);
    // Converting by hand instead of going through the runner gives the test the controller whose
    // store the probe reads.
    auto playing = controller->convert();
    // Look at the store while the page is open: from the page's end event.
    struct Probe : RecordingRunner {
        ScriptController* c = nullptr;
        bool topdown = false;
        double width = 0;
        void onControllerEndPage() override {
            topdown = c->topdown;
            width = c->dictData().pageMediaBox.size.width;
        }
    } probe;
    // Must be set before playing, because the probe reads the controller in its event.
    probe.c = controller.get();
    controller->addControllerListener(probe);
    playing->doPlay();
    EXPECT_TRUE(probe.topdown);
    EXPECT_EQ(probe.width, 595);
}

TEST_F(PlayerTest, DocumentCompletesItsOptionListAndSetsItsInformation) {
    play(oneDocument({}, {}));
    fs::remove(folder.path() / "out.pdf");
    engine().clear();
    auto root = tokens::Pdflib::make(
        {.children = {tokens::Document::make({.filename = (folder.path() / "b.pdf").string(),
                                              .tempdirname = "   ",
                                              .options = "optimize=false",
                                              .title = "T"})}});
    play(root);
    const std::string tmp = QVPaths::instance().tmp().string();
    // The caller's "optimize=false" stays in front, and only settings it does not name are added
    // after it.
    EXPECT_EQ(engine().callsOf("PDF_begin_document"),
              std::vector<std::string>{"PDF_begin_document(\"" +
                                       (folder.path() / ".b.pdf.part").string() +
                                       "\", 0, \"optimize=false tempdirname={" + tmp + "}" +
                                       " linearize=true objectstreams={other}\")"});
    EXPECT_EQ(engine().callsOf("PDF_set_info")[1], "PDF_set_info(\"Title\", \"T\")");
    // The number of information calls does not depend on how many fields are filled: only the
    // title is given here.
    EXPECT_EQ(engine().callsOf("PDF_set_info").size(), 8u);
}

TEST_F(PlayerTest, IntermediateFileIsMovedToTheFinalNameAndBasePathServesEveryDocument) {
    const fs::path jobs = folder.path() / "jobs";
    // Writing and then removing the file leaves the "final" folder behind without the file, which
    // would otherwise stop the first document.
    writeFile(jobs / "final/x.pdf", "stale");
    fs::remove(jobs / "final/x.pdf");
    auto root = tokens::Pdflib::make({
        .basepath = jobs.string(),
        .children = {tokens::Document::make({.filename = "./final/x.pdf",
                                             .intermediate = "./tmp/x.pdf",
                                             .children = {onePage()}}),
                     tokens::Document::make({.filename = "./final/y.pdf", .children = {onePage()}}),
                     tokens::Document::make({.filename = "z.pdf"})},
    });
    // The stand-in engine writes nothing: write what the engine would at each begin.
    runner.onEvent = nullptr;
    auto wrapper = makeWrapper();
    // The first two documents have one page each, so page 1 belongs to x.pdf and page 2 to y.pdf;
    // the third has none.
    int pages = 0;
    runner.onEvent = [&](const std::string& e) {
        if (e != "StartPage") return;
        if (++pages == 1) writeFile(jobs / "tmp/x.pdf", "%PDF x");
        if (pages == 2) writeFile(jobs / "final/.y.pdf.part", "%PDF y");
    };
    runner.run(*root, *wrapper);
    EXPECT_TRUE(fs::is_directory(jobs / "tmp"));
    // The intermediate file is moved, not copied, while its folder stays.
    EXPECT_FALSE(fs::exists(jobs / "tmp/x.pdf"));
    EXPECT_FALSE(fs::exists(jobs / "final/.y.pdf.part"));
    EXPECT_EQ(runner.endedDocuments, (std::vector<std::string>{(jobs / "final/x.pdf").string(),
                                                               (jobs / "final/y.pdf").string(),
                                                               (jobs / "z.pdf").string()}));
    const auto begins = engine().callsOf("PDF_begin_document");
    ASSERT_EQ(begins.size(), 3u);
    // A named intermediate file is what the engine writes to, under its own name. Only documents
    // without one get the dotted part file beside their final name. The comparison stops at the
    // name because the option list follows it.
    EXPECT_TRUE(begins[0].starts_with("PDF_begin_document(\"" + (jobs / "tmp/x.pdf").string()));
    EXPECT_TRUE(
        begins[1].starts_with("PDF_begin_document(\"" + (jobs / "final/.y.pdf.part").string()));
    EXPECT_TRUE(begins[2].starts_with("PDF_begin_document(\"" + (jobs / ".z.pdf.part").string()));
}

TEST_F(PlayerTest, FailingDocumentLeavesNoPartFile) {
    // The width "10mm" cannot be evaluated, so the page fails while its document is under way.
    auto root = oneDocument({tokens::Page::make({.width = "10mm", .height = 1, .options = ""})});
    auto wrapper = makeWrapper();
    runner.onEvent = [&](const std::string& e) {
        if (e == "StartPage") writeFile(folder.path() / ".out.pdf.part", "%PDF half");
    };
    EXPECT_ANY_THROW(runner.run(*root, *wrapper));
    // The error path has to delete the half-written file; it must neither stay behind nor be moved
    // to the final name.
    EXPECT_FALSE(fs::exists(folder.path() / ".out.pdf.part"));
    EXPECT_FALSE(fs::exists(folder.path() / "out.pdf"));
}

TEST_F(PlayerTest, RootSetsLoggingAndSearchPathsBeforeAnyDocument) {
    // The search path is split at the comma, giving one engine call per folder in the written
    // order. The base path comes last, so folders named by the caller are listed first. Logging is
    // set before any of them.
    play(tokens::Pdflib::make({.logging = true, .basepath = "/base", .searchpath = "a,b"}));
    const std::string log = (QVPaths::instance().downloads() / "pdflib.log").string();
    EXPECT_EQ(traceOf({"PDF_set_option"}),
              (std::vector<std::string>{
                  "PDF_set_option(\"logging={filename={" + log + "} remove}\")",
                  "PDF_set_option(\"searchpath={{a}}\")", "PDF_set_option(\"searchpath={{b}}\")",
                  "PDF_set_option(\"searchpath={{/base}}\")"}));
}

// Splits the store into what outlives a clear and what goes back to its start value: -1 for
// handles, empty maps and texts, a media box of no size. A new field needs a decision on which
// side it belongs.
TEST(DictDataTest, ClearKeepsBasePathTemplatePageAndMediaInfos) {
    DictData dict;
    // The fields get values that differ from their reset values; otherwise one that clear forgot
    // would go unnoticed.
    dict.basePath = "/jobs";
    dict.templatePage = 4;
    dict.mediaInfos["/a.pdf"] = PdfMediaInfo();
    dict.documentHandle = 1;
    dict.masterPage = 2;
    dict.blockDictionary = 3;
    dict.fonts["F"] = 1;
    dict.styleSheet = "x";
    dict.pageMediaBox = MediaBox(0, 0, 5, 5);
    dict.clear();
    EXPECT_EQ(dict.basePath, "/jobs");
    EXPECT_EQ(dict.templatePage, 4);
    EXPECT_EQ(dict.mediaInfos.size(), 1u);
    EXPECT_EQ(dict.documentHandle, -1);
    EXPECT_EQ(dict.masterPage, -1);
    EXPECT_EQ(dict.blockDictionary, -1);
    EXPECT_TRUE(dict.fonts.empty());
    EXPECT_EQ(dict.styleSheet, "");
    EXPECT_EQ(dict.pageMediaBox, MediaBox(0, 0, 0, 0));
}

TEST_F(PlayerTest, MergeSelectsPagesAndOpensEachFileOnce) {
    // The file must exist on disk, as the merge checks for it before the engine is asked.
    writeFile(folder.path() / "a.pdf", "x");
    const std::string a = (folder.path() / "a.pdf").string();
    play(oneDocument({
        tokens::Mergepdf::make(
            {.filename = a, .pages = "3,1", .allpages = false, .mergeoptions = "cloneboxes"}),
        tokens::Mergepdf::make({.filename = a, .page = 2, .allpages = false, .mergeoptions = ""}),
        tokens::Mergepdf::make(
            {.filename = a, .allpages = false, .mergeoptions = "cloneboxes=false"}),
    }));
    // The three merge tokens name the same file and share one open document, handle 0.
    EXPECT_EQ(engine().callsOf("PDF_open_pdi_document").size(), 1u);
    EXPECT_EQ(engine().callsOf("PDF_open_pdi_page"),
              (std::vector<std::string>{"PDF_open_pdi_page(0, 3, \"cloneboxes=true\")",
                                        "PDF_open_pdi_page(0, 1, \"cloneboxes=true\")",
                                        "PDF_open_pdi_page(0, 2, \"\")",
                                        "PDF_open_pdi_page(0, 0, \"cloneboxes=false\")"}));
    // The bare option "cloneboxes" is passed on unchanged when the page is placed, but becomes
    // "cloneboxes=true" when the page is opened.
    EXPECT_EQ(engine().callsOf("PDF_fit_pdi_page")[0], "PDF_fit_pdi_page(0, 0, 0, \"cloneboxes\")");
}

// On a page of 250 with a step of 100, the vertical lines start at x = 0, 100 and 200, as 300 is
// past the edge. The horizontal ones count down from the top edge: 250, 150, 50.
TEST_F(PlayerTest, GridLinesEveryStepFromTheTop) {
    play(oneDocument({tokens::Page::make({.width = 250, .height = 250, .options = ""})},
                     {.showgrid = true, .gridsize = 100}));
    EXPECT_EQ(engine().callsOf("PDF_moveto"),
              (std::vector<std::string>{"PDF_moveto(0, 0)", "PDF_moveto(100, 0)",
                                        "PDF_moveto(200, 0)", "PDF_moveto(0, 250)",
                                        "PDF_moveto(0, 150)", "PDF_moveto(0, 50)"}));
    // One graphics state at half opacity serves the whole grid.
    EXPECT_EQ(engine().callsOf("PDF_create_gstate"),
              std::vector<std::string>{"PDF_create_gstate(\"opacitystroke=0.5\")"});
}

}  // namespace

namespace {

TEST_F(PlayerTest, MergeCopiesTextAnnotationsAndPlaysItsChildrenOnEveryPage) {
    writeFile(folder.path() / "n.pdf", "x");
    // Paths in the document count from 0, so the merge token's page 1 is "pages[0]".
    const std::string e = "pages[0]/annots[0]";
    // Values are given together with their type or length, which the reader asks for first. The
    // name and the colour are left out on purpose, to reach the fallbacks checked below.
    for (const auto& [path, answer] :
         std::vector<std::pair<std::string, std::string>>{{"length:pages[0]/annots", "1"},
                                                          {e + "/Subtype", "Text"},
                                                          {"type:" + e + "/Rect", "array"},
                                                          {"length:" + e + "/Rect", "4"},
                                                          {e + "/Rect[0]", "1"},
                                                          {e + "/Rect[1]", "2"},
                                                          {e + "/Rect[2]", "30.5"},
                                                          {e + "/Rect[3]", "40"},
                                                          {"type:" + e + "/Contents", "string"},
                                                          {e + "/Contents", "Check bleed"},
                                                          {"type:" + e + "/T", "string"},
                                                          {e + "/T", "Proof"}}) {
        engine().set("pcos:" + path, answer);
    }
    LogCapture log("Mergepdf");
    play(oneDocument(
        {tokens::Mergepdf::make({.filename = (folder.path() / "n.pdf").string(),
                                 .page = 1,
                                 .allpages = false,
                                 .withAnnotations = true,
                                 .mergeoptions = "",
                                 .children = {tokens::Translate::make({.tx = 2, .ty = 3})}})}));
    // The four Rect entries become the annotation's corners. With nothing to read, the name is
    // written empty and the colour as black, and each gap is logged rather than treated as an
    // error.
    EXPECT_EQ(
        engine().callsOf("PDF_create_annotation"),
        std::vector<std::string>{
            "PDF_create_annotation(1, 2, 30.5, 40, \"Text\", \"contents={Check bleed} name={} "
            "title={Proof} annotcolor={rgb 0.0 0.0 0.0}\")"});
    EXPECT_TRUE(log.contains("No name found for annotation 0"));
    EXPECT_TRUE(log.contains("No color found for annotation 0"));
    // The child draws on the imported page, between placing it and ending it.
    const auto trace = traceOf({"PDF_fit_pdi_page", "PDF_translate", "PDF_end_page_ext"});
    EXPECT_EQ(trace, (std::vector<std::string>{"PDF_fit_pdi_page(0, 0, 0, \"\")",
                                               "PDF_translate(2, 3)", "PDF_end_page_ext(\"\")"}));
}

}  // namespace

namespace {

// The text is seen through the media box, which is built from the page width. Whole numbers keep
// one decimal, as in "595.0".
TEST_F(PlayerTest, PageSizesAreWrittenAsTheShortestDoubleText) {
    struct Case {
        MapValue width;
        std::string text;
    };
    // Values are rounded to six decimals and lose their trailing zeros: 0.1 + 0.2 gives "0.3"
    // instead of 0.30000000000000004, and 1e-7 rounds away to "0.0". Very large values such as
    // 1e21 switch to an exponent. The last row is 100 * 72 / 25.4 = 283.464567.
    const std::vector<Case> cases = {{595, "595.0"},     {"2 * 3", "6.0"},
                                     {0.1 + 0.2, "0.3"}, {488.9763779527559, "488.976378"},
                                     {"1e-7", "0.0"},    {1e21, "1e+21"},
                                     {-12.5, "-12.5"},   {"100 * points_per_mm", "283.464567"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine().clear();
        play(oneDocument({tokens::Page::make({.width = c.width, .height = 1, .options = ""})}));
        const auto begun = engine().callsOf("PDF_begin_page_ext");
        ASSERT_EQ(begun.size(), 1u);
        // Only the end is compared, because the recorded width argument before it is printed in
        // another number format.
        EXPECT_TRUE(begun[0].ends_with("\" mediabox={0.0 0.0 " + c.text + " 1.0}\")")) << begun[0];
        fs::remove(folder.path() / "out.pdf");
    }
}

}  // namespace
