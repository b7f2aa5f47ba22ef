// The job's stack script: a top sheet page and one merged three-page artwork, played
// into the stand-in engine (exact call trace with the events between the calls) and
// into our real engine (a four-page PDF checked with qpdf and pdfinfo).

#include <pkg_core/qv_paths.h>
#include <pkg_pdflib/generator/generator_runner.h>

#include "player_test_support.h"

using namespace player_test;

namespace {

// A small stack script, one sheet page followed by a merged artwork, is built as a token tree and
// played twice. Against the stub engine the test compares calls and runner events as one ordered
// list, so moving an event relative to its call fails it. Against the real engine it inspects the
// finished PDF with outside tools instead. Both runs share the tree builder and differ in fonts
// and artwork: the stub run needs only placeholder files, the real one needs a readable PDF.
constexpr double kWidth = 488.976378;
// 75 mm in points (75 * 72 / 25.4); the width is 172.5 mm.
constexpr double kHeight = 212.598425;

// The tree the job builds for one stack, without the top sheet's text frame.
std::shared_ptr<tokens::Pdflib> stackScript(const fs::path& folder, const std::string& font,
                                            bool withFonts = true) {
    TokenList documentChildren;
    if (withFonts) {
        documentChildren.push_back(tokens::Fonts::make({.children = {tokens::Loadfont::make({
                                                            .name = "ArialRegular",
                                                            .filename = font,
                                                        })}}));
    }
    // The style names ArialBold, which is not loaded here; no token in this tree uses it, so the
    // trace shows only ArialRegular.
    documentChildren.push_back(tokens::Stylesheet::make(
        {.children = {tokens::Cdata::make({.text = ".head { fontname=ArialBold }"})}}));
    // The trim box is inset by 2 mm (5.669291 points) on each side: 488.976378 - 5.669291 =
    // 483.307087.
    documentChildren.push_back(tokens::Page::make({
        .width = kWidth,
        .height = kHeight,
        .options = "topdown=false",
        .trimbox = "5.669291 5.669291 483.307087 206.929134",
    }));
    // The relative name is resolved against basepath. Of the merge options, cloneboxes goes to
    // both opening and fitting a page, adjustpage only to fitting.
    documentChildren.push_back(tokens::Mergepdf::make({
        .filename = "./artwork/x.pdf",
        .allpages = true,
        .mergeoptions = "adjustpage=true cloneboxes=true",
    }));
    return tokens::Pdflib::make({
        .basepath = folder.string(),
        .children = {tokens::Document::make({
            .filename = (folder / "stacks/STACK_1.pdf").string(),
            .children = std::move(documentChildren),
        })},
    });
}

class StackScriptStub : public StubPlayerTest {};

TEST_F(StackScriptStub, GivesTheReferenceCallTraceWithEventsInOrder) {
    TempFolder folder;
    // This text is no PDF, so the three pages in the trace come from the stub's answer to
    // length:pages.
    writeFile(folder.path() / "artwork/x.pdf", "%PDF-1.7 stand-in");
    writeFile(folder.path() / "fonts/Arial.ttf", "stand-in");
    auto root = stackScript(folder.path(), (folder.path() / "fonts/Arial.ttf").string());
    root->doValidate();
    auto wrapper = makeWrapper();

    runner.run(*root, *wrapper);

    const std::string final = (folder.path() / "stacks/STACK_1.pdf").string();
    // The engine writes to a hidden part file beside the target, while the EndDocument event
    // carries the final name.
    const std::string part = (folder.path() / "stacks/.STACK_1.pdf.part").string();
    const std::string tmp = QVPaths::instance().tmp().string();
    // The order differs by page kind: the sheet's EndPage event precedes PDF_end_page_ext, a
    // merged page's follows it. Merged pages begin at a provisional 10 x 10, which adjustpage then
    // changes to the imported page's size. Page numbers count from 1 but their handles from 0, so
    // page 3 is fitted as handle 2. The artwork is closed only after the document has ended.
    const std::vector<std::string> expected = {
        "PDF_set_option(\"searchpath={{" + folder.path().string() + "}}\")",
        "event StartDocument",
        "PDF_begin_document(\"" + part +
            "\", 0, \"compatibility=1.7 optimize=true linearize=true objectstreams={other} "
            "openmode=layers tempdirname={" +
            tmp + "}\")",
        "PDF_set_info(\"Subject\", \"\")",
        "PDF_set_info(\"Title\", \"\")",
        "PDF_set_info(\"Creator\", \"pkg_pdflib script player\")",
        "PDF_set_info(\"Author\", \"Velmora BV\")",
        "PDF_set_info(\"Keywords\", \"Generated with the pkg_pdflib script player\")",
        "PDF_set_info(\"Imposition\", \"\")",
        "PDF_set_info(\"Metadata\", \"\")",
        "PDF_set_info(\"FilenameComposer\", \"\")",
        "PDF_set_option(\"fontoutline={{ArialRegular}={" + folder.path().string() +
            "/fonts/Arial.ttf}}\")",
        "PDF_load_font(\"ArialRegular\", 0, \"unicode\", \"embedding=true\")",
        "event StartPage",
        "PDF_begin_page_ext(488.976378, 212.598425, \"topdown=false mediabox={0.0 0.0 "
        "488.976378 212.598425} trimbox={5.669291 5.669291 483.307087 206.929134}\")",
        "event EndPage",
        "PDF_end_page_ext(\"\")",
        "event Progress(100)",
        "PDF_open_pdi_document(\"" + folder.path().string() + "/artwork/x.pdf\", 0, \"\")",
        "PDF_pcos_get_number(0, \"length:pages\")",
        "event StartPage",
        "PDF_open_pdi_page(0, 1, \"cloneboxes=true\")",
        "PDF_begin_page_ext(10, 10, \"\")",
        "PDF_fit_pdi_page(0, 0, 0, \"adjustpage=true cloneboxes=true\")",
        "PDF_end_page_ext(\"\")",
        "event EndPage",
        "event StartPage",
        "PDF_open_pdi_page(0, 2, \"cloneboxes=true\")",
        "PDF_begin_page_ext(10, 10, \"\")",
        "PDF_fit_pdi_page(1, 0, 0, \"adjustpage=true cloneboxes=true\")",
        "PDF_end_page_ext(\"\")",
        "event EndPage",
        "event StartPage",
        "PDF_open_pdi_page(0, 3, \"cloneboxes=true\")",
        "PDF_begin_page_ext(10, 10, \"\")",
        "PDF_fit_pdi_page(2, 0, 0, \"adjustpage=true cloneboxes=true\")",
        "PDF_end_page_ext(\"\")",
        "event EndPage",
        "PDF_end_document(\"\")",
        "PDF_close_pdi_document(0)",
        "event FileCreated(0)",
        "event BatchProgression(0)",
        "event EndDocument(" + final + ")",
    };
    // Only calls under these names are compared; any other engine call can come or go without
    // failing the test.
    EXPECT_EQ(traceOf({"event", "PDF_set_option", "PDF_begin", "PDF_end", "PDF_set_info",
                       "PDF_load_font", "PDF_open", "PDF_fit", "PDF_pcos", "PDF_close"}),
              expected);
}

TEST(StackScriptRealEngine, PlaysIntoAFourPagePdfThatPassesQpdfCheck) {
    if (!realEngineBuilt()) GTEST_SKIP() << "engine library not built";
    // Drop any engine loaded by an earlier test, so that the next load looks in the bundle folder.
    PdflibLoader::resetForTesting();
    PdflibLoader::setExecutableDirForTesting(fs::path(QV_BUNDLE_DIR));
    TempFolder folder;
    // Two landscape pages and one portrait page; with the top sheet they make four.
    makeArtwork(folder.path() / "artwork/x.pdf",
                {"0 0 459.2126 184.252", "0 0 459.2126 184.252", "0 0 184.252 459.2126"});
    auto root = stackScript(folder.path(), "", /*withFonts=*/false);
    RecordingRunner runner;
    {
        // The block destroys the wrapper before the loader is reset below, so no wrapper outlives
        // its engine library.
        PdflibWrapper wrapper;
        runner.run(*root, wrapper);
    }
    PdflibLoader::resetForTesting();

    const fs::path out = folder.path() / "stacks/STACK_1.pdf";
    ASSERT_TRUE(fs::exists(out));
    // No part file may remain once the document is finished.
    EXPECT_FALSE(fs::exists(folder.path() / "stacks/.STACK_1.pdf.part"));
    std::string check;
    EXPECT_TRUE(qpdfCheckPasses(out, &check)) << check;
    EXPECT_EQ(pdfPageCount(out), 4);
    const std::string boxes = runCommand("pdfinfo -f 1 -l 4 -box " + quoted(out));
    // The top sheet keeps its trim box; the portrait artwork page keeps its own size.
    EXPECT_NE(boxes.find("Page    1 size:  488.976 x 212.598"), std::string::npos) << boxes;
    EXPECT_NE(boxes.find("Page    1 TrimBox:       5.67     5.67   483.31   206.93"),
              std::string::npos)
        << boxes;
    // Output page 4 is the third artwork page; pdfinfo prints 459.2126 as 459.213.
    EXPECT_NE(boxes.find("Page    4 size:  184.252 x 459.213"), std::string::npos) << boxes;
    // The end is reported exactly once, under the final path.
    EXPECT_EQ(runner.endedDocuments, std::vector<std::string>{out.string()});
}

}  // namespace
