// Filling the blocks of a template page placed on the current page.
#include <regex>

#include "test_support.h"

using namespace pdfe_test;

namespace {

// Passed as a search path, so the font name Arial in the text block test can be resolved from
// here.
const std::string fontsDir = PDFE_FONTS_DIR;

// Adds a maker of template files to the common fixture. The tests place the resulting page with
// `p` and fill its blocks by name.
class BlockTest : public EngineTest {
protected:
    // A 200x100 template page with a Text block "title" (10 50 190 90), an
    // Image block "logo" (10 10 90 40) and a PDF block "art" (110 10 190 40).
    std::string makeTemplate() {
        std::string path = tmp.file("template.pdf");
        // A separate instance writes the template and is deleted at the end, so `p` keeps its
        // scope, options and handles untouched.
        PDF* a = api->PDF_new();
        api->PDF_begin_document(a, path.c_str(), 0, "");
        api->PDF_begin_page_ext(a, 200, 100, "");
        int blocks = api->PDF_poca_new(a, "containertype=dict usage=blocks");
        // The rectangle and position strings include their braces because they are pasted into
        // option lists as they stand.
        struct Def {
            const char* name;
            const char* subtype;
            const char* rect;
            const char* fitmethod;
            const char* position;
        } defs[] = {{"title", "Text", "{10 50 190 90}", "auto", "{0 100}"},
                    {"logo", "Image", "{10 10 90 40}", "auto", "{0 0}"},
                    {"art", "PDF", "{110 10 190 40}", "nofit", "{0 0}"}};
        for (const auto& d : defs) {
            // A block is built from the inside out: its dictionary, then the arrays for the
            // rectangle and position, and last the insert into `blocks`, under the name the fill
            // calls look for.
            int block = api->PDF_poca_new(
                a, "containertype=dict usage=blocks type=name key=Type value=Block");
            int rect = api->PDF_poca_new(
                a, (std::string("containertype=array usage=blocks type=float values=") + d.rect)
                       .c_str());
            api->PDF_poca_insert(a, block,
                                 ("type=array key=Rect value=" + std::to_string(rect)).c_str());
            api->PDF_poca_insert(a, block,
                                 (std::string("type=name key=Name value=") + d.name).c_str());
            api->PDF_poca_insert(a, block,
                                 (std::string("type=name key=Subtype value=") + d.subtype).c_str());
            api->PDF_poca_insert(
                a, block, (std::string("type=name key=fitmethod value=") + d.fitmethod).c_str());
            api->PDF_poca_insert(a, block, "type=name key=orientate value=north");
            // {0 100} puts content at the left and top, {0 0} in the lower-left corner. The tests
            // measure exactly these places.
            int pos = api->PDF_poca_new(
                a, (std::string("containertype=array usage=blocks type=float values=") + d.position)
                       .c_str());
            api->PDF_poca_insert(a, block,
                                 ("type=array key=position value=" + std::to_string(pos)).c_str());
            api->PDF_poca_insert(a, blocks,
                                 (std::string("type=dict key=") + d.name +
                                  " direct=false value=" + std::to_string(block))
                                     .c_str());
        }
        // The blocks become part of the page only through this option, so all inserts have to come
        // before it.
        api->PDF_end_page_ext(a, ("blocks=" + std::to_string(blocks)).c_str());
        api->PDF_end_document(a, "");
        api->PDF_delete(a);
        return path;
    }
};

TEST_F(BlockTest, BlocksAreFilledWhereThePlacedTemplatePutsThem) {
    std::string tpl = makeTemplate();
    std::string art = makeArtwork("art.pdf", 1, 60, 30);
    api->PDF_set_option(p, ("searchpath={{" + fontsDir + "}}").c_str());
    std::string out = tmp.file("filled.pdf");
    api->PDF_begin_document(p, out.c_str(), 0, "");
    api->PDF_begin_page_ext(p, 400, 300, "");
    int doc = api->PDF_open_pdi_document(p, tpl.c_str(), 0, "");
    int page = api->PDF_open_pdi_page(p, doc, 1, "");
    // The template is placed at (100, 50), scaled by 1.5.
    api->PDF_save(p);
    // The shift comes before the scaling, so it is in page units: a template x lands at 100 + 1.5
    // * x. In the other order the origin would move to (150, 75).
    api->PDF_translate(p, 100, 50);
    api->PDF_scale(p, 1.5, 1.5);
    // Placing the page is what ties its blocks to a position on the current page. The fills below
    // run after the restore, so they must use the transformation in force at this call and not the
    // current one.
    api->PDF_fit_pdi_page(p, page, 0, 0, "");
    api->PDF_restore(p);
    EXPECT_GE(
        api->PDF_fill_textblock(p, page, "title", "<begoptlistchar=0x3c fontsize=12>Hallo Ergens",
                                0, "fontname=Arial encoding=unicode"),
        0);
    // The artwork's page stays open next to the template's; the fill takes both handles, the
    // template's to find the block and this one as its content.
    int artDoc = api->PDF_open_pdi_document(p, art.c_str(), 0, "");
    int artPage = api->PDF_open_pdi_page(p, artDoc, 1, "");
    EXPECT_GE(api->PDF_fill_pdfblock(p, page, "art", artPage, ""), 0);

    // Missing blocks and wrong types: errors, or -1 under errorpolicy=return.
    EXPECT_ANY_THROW(api->PDF_fill_pdfblock(p, page, "nosuchblock", artPage, ""));
    EXPECT_NE(std::string(api->PDF_get_errmsg(p)).find("nosuchblock"), std::string::npos);
    // "title" exists but is a Text block, so a PDF cannot go into it. The policy turns the error
    // into -1, and the message is still set.
    EXPECT_EQ(api->PDF_fill_pdfblock(p, page, "title", artPage, "errorpolicy=return"), -1);
    EXPECT_NE(std::string(api->PDF_get_errmsg(p)).find("not 'PDF'"), std::string::npos)
        << api->PDF_get_errmsg(p);
    api->PDF_end_page_ext(p, "");
    api->PDF_end_document(p, "");
    expectQpdfCheckOk(out);

    // The words lie inside the title block's rectangle on the page:
    // (100 + 1.5 * 10, 50 + 1.5 * 50) - (100 + 1.5 * 190, 50 + 1.5 * 90), scaled text 18 pt.
    std::string html = tmp.file("w.html");
    // The tool lists each word with its box, measured from the top of the page. The checks below
    // use 300 - y to get back to PDF coordinates.
    runTool({"pdftotext", "-bbox", out, html});
    std::string data = readFile(html);
    std::regex wordRe(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    int found = 0;
    for (auto it = std::sregex_iterator(data.begin(), data.end(), wordRe);
         it != std::sregex_iterator(); ++it) {
        double x0 = std::stod((*it)[1]), yTop = std::stod((*it)[2]), x1 = std::stod((*it)[3]),
               yBottom = std::stod((*it)[4]);
        std::string word = (*it)[5];
        // Words that come from other content on the page are passed over.
        if (word != "Hallo" && word != "Ergens") continue;
        ++found;
        // The rectangle works out to (115, 125)-(385, 185). The 0.01 allows for rounding in the
        // printed numbers.
        EXPECT_GE(x0, 115 - 0.01) << word;
        EXPECT_LE(x1, 385 + 0.01) << word;
        EXPECT_GE(300 - yBottom, 125 - 0.01) << word;
        EXPECT_LE(300 - yTop, 185 + 0.01) << word;
        // The box of a word is the font's ascent plus descent high: 18 * 1.117 = 20.1.
        EXPECT_NEAR(yBottom - yTop, 18 * (0.905 + 0.212), 0.1) << word;  // 12 pt text scaled by 1.5
        if (word == "Hallo") {
            EXPECT_NEAR(x0, 115, 0.01);  // left aligned at the block's left edge
            // The first baseline lies at 185 - 18 = 167, and the top of the word 18 * 0.905 =
            // 16.29 above it, at 183.29.
            EXPECT_NEAR(300 - yTop, 185 - 18 * (1 - 0.905),
                        0.05);  // first baseline one leading below the top
        }
    }
    // Without this count the test would pass when no word was found at all.
    EXPECT_EQ(found, 2);
    // The artwork sits in the PDF block's lower-left corner (nofit, 1.5 x 60 x 30).
    Raster r = render(out, 1, 72, tmp);
    // Takes page coordinates; raster rows start at the top, hence 300 - y.
    auto grey = [&](int x, int y) {
        return static_cast<int>(r.pixels[static_cast<size_t>((300 - y) * r.width + x)]);
    };
    // The block's corner (110, 10) lands at (265, 65), so (270, 70) lies 5 points inside it.
    // Anything darker than near-white shows that the artwork was drawn.
    EXPECT_LT(grey(100 + 15 * 11 + 5, 50 + 15 + 5), 250);  // inside the placed artwork
    api->PDF_close_pdi_page(p, artPage);
    api->PDF_close_pdi_page(p, page);
}

TEST_F(BlockTest, ImageBlockNeedsThePlacedPage) {
    std::string tpl = makeTemplate();
    std::string png = tmp.file("px.png");
    {
        // A PNG made by poppler from a page the engine draws.
        std::string src = tmp.file("px.pdf");
        PDF* a = api->PDF_new();
        api->PDF_begin_document(a, src.c_str(), 0, "");
        // At 72 dpi this page becomes an image of 16x8 pixels, filled edge to edge with the
        // default black.
        api->PDF_begin_page_ext(a, 16, 8, "");
        api->PDF_moveto(a, 0, 0);
        api->PDF_lineto(a, 16, 0);
        api->PDF_lineto(a, 16, 8);
        api->PDF_lineto(a, 0, 8);
        api->PDF_fill(a);
        api->PDF_end_page_ext(a, "");
        api->PDF_end_document(a, "");
        api->PDF_delete(a);
        // With -singlefile the tool adds only the extension to the name, so the result is the
        // px.png that `png` points to.
        ASSERT_EQ(
            runTool({"pdftoppm", "-png", "-r", "72", "-singlefile", src, tmp.file("px")}).exitCode,
            0);
    }
    std::string out = tmp.file("img.pdf");
    api->PDF_begin_document(p, out.c_str(), 0, "");
    api->PDF_begin_page_ext(p, 200, 100, "");
    int doc = api->PDF_open_pdi_document(p, tpl.c_str(), 0, "");
    int page = api->PDF_open_pdi_page(p, doc, 1, "");
    int img = api->PDF_load_image(p, "auto", png.c_str(), 0, "");
    // An open page that has not been placed gives its blocks no position on the current page, so
    // filling one is an error until PDF_fit_pdi_page has run.
    EXPECT_ANY_THROW(api->PDF_fill_imageblock(p, page, "logo", img, ""));
    api->PDF_fit_pdi_page(p, page, 0, 0, "");
    EXPECT_EQ(api->PDF_fill_imageblock(p, page, "logo", img, ""), 1);
    api->PDF_end_page_ext(p, "");
    api->PDF_end_document(p, "");
    expectQpdfCheckOk(out);
    // fitmethod=auto from the block: the 16x8 image is smaller than the block
    // and keeps its size at the block's lower-left corner (10,10).
    Raster r = render(out, 1, 72, tmp);
    auto grey = [&](int x, int y) {
        return static_cast<int>(r.pixels[static_cast<size_t>((100 - y) * r.width + x)]);
    };
    // The image covers x 10 to 26 and y 10 to 18, so the first two points are inside it. The
    // points (30, 14) and (14, 22) lie outside the image but inside the block. Enlarged to fit the
    // block's 80x30, it would measure 60x30 and darken both.
    EXPECT_LT(grey(12, 12), 60);
    EXPECT_LT(grey(24, 16), 60);
    EXPECT_GT(grey(30, 14), 200);
    EXPECT_GT(grey(14, 22), 200);
}

}  // namespace
