// Pages sized by the page placed on them, and the PDF version asked for, checked
// with pdfinfo, a rendering and qpdf's cross-reference listing.
#include "test_support.h"

using namespace pdfe_test;

namespace {

using PageGeometryTest = EngineTest;

// The artwork is 300 x 200: grey, with a dark bar over the top 30 pt of its left half.
TEST_F(PageGeometryTest, AdjustedPageShowsAllOfThePlacedPage)
{
    struct Case {
        const char* what;
        const char* pageOptions;
        const char* fitOptions;
        double width, height; // of the page afterwards
        int darkX, darkY;     // a point of the dark bar, from the page's top left
        int greyX, greyY;     // a point near the far edge, grey artwork
    } cases[] = {
        {"bottom-up page", "", "adjustpage", 300, 200, 10, 25, 290, 196},
        // The placed page extends above the topdown origin; nothing of it is cut.
        {"topdown page", "topdown=true", "adjustpage", 300, 200, 10, 25, 290, 196},
        {"topdown page turned west", "topdown=true", "adjustpage orientate=west", 200, 300, 25, 290, 196, 10},
    };
    std::string art = makeArtwork("art.pdf");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out = tmp.file("adjusted.pdf");
        api->PDF_begin_document(p, out.c_str(), 0, "");
        int d = api->PDF_open_pdi_document(p, art.c_str(), 0, "");
        int pg = api->PDF_open_pdi_page(p, d, 1, "pdiusebox=media");
        api->PDF_begin_page_ext(p, 10, 10, c.pageOptions);
        api->PDF_fit_pdi_page(p, pg, 0, 0, c.fitOptions);
        api->PDF_end_page_ext(p, "");
        api->PDF_end_document(p, "");
        api->PDF_close_pdi_document(p, d);
        expectQpdfCheckOk(out);
        auto media = pdfinfoBox(out, "MediaBox");
        ASSERT_EQ(media.size(), 4u);
        EXPECT_NEAR(media[2] - media[0], c.width, 0.01);
        EXPECT_NEAR(media[3] - media[1], c.height, 0.01);
        Raster r = render(out, 1, 72, tmp);
        ASSERT_EQ(r.width, int(c.width));
        auto at = [&](int x, int y) { return int(r.pixels[size_t(y * r.width + x)]); };
        EXPECT_LT(at(c.darkX, c.darkY), 60);
        EXPECT_NEAR(at(c.greyX, c.greyY), 204, 20);
    }
}

TEST_F(PageGeometryTest, AskedVersionIsWrittenAndObjectStreamsOnlyFromOnePointFive)
{
    struct Case {
        const char* options;
        const char* version;
        bool objectStreams;
    } cases[] = {
        // The document player adds objectstreams={other} to every list.
        {"compatibility=1.4 objectstreams={other}", "1.4", false},
        {"compatibility=1.4 optimize=true linearize=true objectstreams={other}", "1.4", false},
        {"compatibility=1.3 objectstreams={all}", "1.3", false},
        {"compatibility=1.5 objectstreams={other}", "1.5", true},
        {"compatibility=1.7 linearize=true objectstreams={other}", "1.7", true},
        {"compatibility=1.7 objectstreams=none", "1.7", false},
    };
    std::string log = tmp.file("engine.log");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        std::string out = tmp.file("version.pdf");
        std::filesystem::remove(out);
        api->PDF_set_option(p, ("logging={filename=" + log + " remove}").c_str());
        api->PDF_begin_document(p, out.c_str(), 0, c.options);
        for (int i = 0; i < 3; ++i) {
            api->PDF_begin_page_ext(p, 100, 100, "");
            api->PDF_create_annotation(p, 10, 10, 50, 50, "Text", "contents={note}");
            api->PDF_end_page_ext(p, "");
        }
        api->PDF_end_document(p, "");
        expectQpdfCheckOk(out);
        EXPECT_EQ(pdfinfoField(out, "PDF version"), c.version);
        std::string xref = runTool({"qpdf", "--show-xref", out}).output;
        EXPECT_EQ(xref.find(": compressed") != std::string::npos, c.objectStreams) << xref;
        bool dropped = readFile(log).find("has no object streams") != std::string::npos;
        EXPECT_EQ(dropped, !c.objectStreams && std::string(c.options).find("={") != std::string::npos);
    }
}

} // namespace
