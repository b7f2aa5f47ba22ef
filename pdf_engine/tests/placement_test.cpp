// SVG graphics and raster images placed by the fitting rules, checked with
// pdfimages, pdftoppm, ZXingReader and qpdf.
#include <tp_barcode/barcode_code128.h>
#include <tp_barcode/barcode_ean13.h>

#include <fstream>
#include <regex>

#include "test_support.h"

using namespace pdfe_test;

namespace {

// The path is fixed at build time by PDFE_FONTS_DIR. Tests pass it to the engine inside braces in
// option lists, which keeps a path with spaces together as one value.
const std::string fontsDir = PDFE_FONTS_DIR;

// Binary mode keeps the PNG and JPEG bytes unchanged, NULs included. The stream is a temporary, so
// it is flushed and closed when the statement ends, and the engine can open the file straight
// after the call.
void writeFile(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

// Four stripes, each 50 units, running along `axis`: "x" gives vertical stripes
// black, white, black, white in a 200x100 picture; "y" horizontal stripes black,
// white, white, black (from the top) in a 100x200 picture.
std::string stripes(char axis) {
    // The viewBox has the same size as width and height, so one user unit is one unit of the
    // picture's natural size and the stripe edges fall on multiples of 50.
    std::string svg =
        axis == 'x'
            ? R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">)"
            : R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="200" viewBox="0 0 100 200">)";
    // One white square serves both shapes: the part beyond the 200x100 or 100x200 viewBox lies
    // outside the picture. Only the black stripes then have to be drawn on top.
    svg += R"(<rect x="0" y="0" width="200" height="200" fill="#ffffff"/>)";
    // Stripe indexes, not coordinates. For "x" they are 0 and 2, black from 0 to 50 and from 100
    // to 150; for "y" they are 0 and 3, black from 0 to 50 and from 150 to 200.
    for (int i : {0, axis == 'x' ? 2 : 3}) {
        if (axis == 'x')
            svg += "<rect x=\"" + std::to_string(i * 50) +
                   R"(" y="0" width="50" height="100" fill="#000000"/>)";
        else
            svg += "<rect x=\"0\" y=\"" + std::to_string(i * 50) +
                   R"(" width="100" height="50" fill="#000000"/>)";
    }
    return svg + "</svg>";
}

// The CRC-32 that ends each PNG chunk, computed bit by bit without a table. Iterating as unsigned
// char matters: a byte such as 0x89 taken as a signed char would be sign-extended and spoil the
// upper bits of the register.
uint32_t crc32(const std::string& data) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : data) {
        c ^= b;
        // The term 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only when a one is shifted out.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

// PNG stores its integers with the high byte first, whatever the host's byte order; 13 becomes 00
// 00 00 0D.
std::string be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// A PNG whose header claims `w` x `h` RGBA pixels and that has no image data.
std::string pngHeaderOnly(uint32_t w, uint32_t h) {
    // The explicit length 5 is needed because the literal holds NULs, at which a plain C string
    // would end. The bytes are bit depth 8, colour type 6 (RGBA) and three zero method fields. The
    // chunk type is part of the string because the checksum covers type and data.
    std::string ihdr = "IHDR" + be32(w) + be32(h) + std::string("\x08\x06\0\0\0", 5);
    std::string iend = "IEND";
    // A chunk's length field counts its data only: 4 + 4 + 5 = 13 for IHDR, without the type or
    // the checksum, and 0 for IEND. Both checksums are right, so a reader cannot refuse the file
    // for a damaged chunk and has to judge the claimed size.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + ihdr + be32(crc32(ihdr)) + be32(0) +
           iend + be32(crc32(iend));
}

// Fixture for tests that put something on a single page. A test calls begin(), draws through `api`
// and `p`, then calls finish() and examines the file. Each round writes to the same path, so
// whatever a test needs from one PDF must be read before the next begin().
class PlacementTest : public EngineTest {
protected:
    // Opens both the document and its page, so each call needs a finish() before the next one. The
    // size is in points, which makes it the pixel size as well when the page is rendered at 72
    // dpi.
    void begin(double w, double h) {
        out_ = tmp.file("place.pdf");
        api->PDF_begin_document(p, out_.c_str(), 0, "optimize=true");
        api->PDF_begin_page_ext(p, w, h, "");
    }
    // The page has to be closed before the document. The qpdf check sits here so that every PDF
    // made through this fixture is checked, whatever else the test looks at.
    std::string finish() {
        api->PDF_end_page_ext(p, "");
        api->PDF_end_document(p, "");
        expectQpdfCheckOk(out_);
        return out_;
    }
    // Mean grey of a rectangle of the 72-dpi raster, in PDF coordinates.
    static double mean(const Raster& r, double x0, double y0, double x1, double y1) {
        // Raster rows run down from the top while PDF y runs up from the bottom, hence height - y.
        // On a page 300 high, y from 155 to 195 covers rows 105 to 144. The rectangle must lie
        // within the page, since the index is not checked.
        double sum = 0;
        int n = 0;
        for (int y = static_cast<int>(r.height - y1); y < static_cast<int>(r.height - y0); ++y)
            for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x) {
                sum += r.pixels[static_cast<size_t>(y * r.width + x)];
                ++n;
            }
        // The value -1 marks a rectangle that covers no pixel; an average of grey levels cannot be
        // negative.
        return n ? sum / n : -1;
    }
    // Set by begin(), and still valid after finish() for tests that run another tool on the same
    // file.
    std::string out_;
};

// Two independent checks: the PDF holds no raster image, so the bars were not rasterised on the
// way in, and a barcode reader gets the original string back from a rendering of the page.
TEST_F(PlacementTest, BarcodeStaysVectorAndDecodes) {
    const std::string data = "STORE-0042/A-12";
    std::string svg = tmp.file("code.svg");
    writeFile(svg, tp_barcode::BarcodeCode128().toSvg(data));
    begin(300, 150);
    int g = api->PDF_load_graphics(p, "auto", svg.c_str(), 0, "");
    // Fatal on purpose, as the calls below need a valid handle.
    ASSERT_GE(g, 0);
    api->PDF_save(p);
    // Moves the origin, so the box placed at 0,0 covers 25 to 275 by 25 to 125 on the 300x150 page
    // and leaves a margin of 25 on all sides. The save and restore around it keep the shift from
    // reaching later drawing.
    api->PDF_translate(p, 25, 25);
    api->PDF_rotate(p, 0.0);
    api->PDF_fit_graphics(p, g, 0, 0, "fitmethod=meet position={center bottom} boxsize={250 100}");
    api->PDF_restore(p);
    std::string pdf = finish();

    auto images = runTool({"pdfimages", "-list", pdf});
    ASSERT_EQ(images.exitCode, 0);
    // The listing starts with two lines, the column titles and a rule, and adds one line per
    // image. Two newlines therefore mean no images.
    EXPECT_EQ(std::count(images.output.begin(), images.output.end(), '\n'), 2)
        << images.output;  // header only

    std::string prefix = tmp.file("code");
    // With -singlefile the output is named prefix.png, without a page number, which is the name
    // the reader is given next.
    ASSERT_EQ(runTool({"pdftoppm", "-png", "-r", "300", "-singlefile", pdf, prefix}).exitCode, 0);
    auto decoded =
        runTool({"ZXingReader", "-format", "Code128", "-noscale", "-bytes", prefix + ".png"});
    // With -bytes the reader prints just the content of the symbol, so the whole output can be
    // compared, with no label or line end to strip.
    EXPECT_EQ(decoded.output, data);
}

// In all cases the scale is 1, the larger of the two box-to-picture ratios: for 200x100 in 100x100
// that is max(0.5, 1). Centred, the box shows picture x from 50 to 150, a white stripe and then a
// black one; at the left it shows 0 to 100, black then white. The tall picture at the top shows
// black over white, at the bottom white over black.
TEST_F(PlacementTest, SliceCoversTheBoxAndClipsToIt) {
    // A 2:1 picture in a 1:1 box shows its middle half; a 1:2 picture shows
    // its top or bottom half as `position` says. Nothing shows outside the box.
    struct Case {
        char axis;
        // Only the keyword for the axis that overflows has an effect: "{top center}" on the wide
        // picture gives the same result as "{center}".
        const char* position;
        // The left and right flags are read for axis 'x' only, the top and bottom flags for 'y'
        // only; the other pair stays false.
        bool topBlack, bottomBlack, leftBlack, rightBlack;
    } cases[] = {
        {'x', "{center}", false, false, false, true},
        {'x', "{top center}", false, false, false, true},
        {'x', "{left bottom}", false, false, true, false},
        {'y', "{top center}", true, false, false, false},
        {'y', "{center bottom}", false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.axis) + " " + c.position);
        std::string svg = tmp.file(std::string("stripes_") + c.axis + ".svg");
        writeFile(svg, stripes(c.axis));
        begin(300, 300);
        int g = api->PDF_load_graphics(p, "auto", svg.c_str(), 0, "");
        api->PDF_save(p);
        // Puts the box at 100 to 200 in both directions, in the middle of the page, with room
        // around it on every side.
        api->PDF_translate(p, 100, 100);
        api->PDF_rotate(p, 0.0);
        api->PDF_fit_graphics(p, g, 0, 0,
                              (std::string("fitmethod=slice position=") + c.position +
                               " showborder=false boxsize={100 100}")
                                  .c_str());
        api->PDF_restore(p);
        std::string pdf = finish();
        // At 72 dpi one pixel is one point, which mean() relies on.
        Raster r = render(pdf, 1, 72, tmp);
        ASSERT_EQ(r.width, 300);
        // The gap between 60 and 200 is deliberate: an area half black and half white averages
        // about 127 and counts as neither, so a shifted stripe fails both tests.
        auto black = [](double v) { return v < 60; };
        auto white = [](double v) { return v > 200; };
        // Inside the box, away from the stripe edges.
        if (c.axis == 'x') {
            // The samples stay 5 points away from the box edge and from the stripe edge at 150, so
            // antialiased pixels do not count.
            EXPECT_TRUE(c.leftBlack ? black(mean(r, 105, 105, 145, 195))
                                    : white(mean(r, 105, 105, 145, 195)));
            EXPECT_TRUE(c.rightBlack ? black(mean(r, 155, 105, 195, 195))
                                     : white(mean(r, 155, 105, 195, 195)));
        } else {
            EXPECT_TRUE(c.topBlack ? black(mean(r, 105, 155, 195, 195))
                                   : white(mean(r, 105, 155, 195, 195)));
            EXPECT_TRUE(c.bottomBlack ? black(mean(r, 105, 105, 195, 145))
                                      : white(mean(r, 105, 105, 195, 145)));
        }
        // Outside the box all is white: slice clips.
        EXPECT_TRUE(white(mean(r, 0, 0, 300, 98)));
        EXPECT_TRUE(white(mean(r, 0, 202, 300, 300)));
        EXPECT_TRUE(white(mean(r, 0, 0, 98, 300)));
        EXPECT_TRUE(white(mean(r, 202, 0, 300, 300)));
    }
}

TEST_F(PlacementTest, OneFormPerGraphicsHandle) {
    std::string svg = tmp.file("s.svg");
    writeFile(svg, stripes('x'));
    begin(300, 300);
    int g = api->PDF_load_graphics(p, "auto", svg.c_str(), 0, "");
    // Three placements of one handle, 100 apart with boxes 30 wide. Each has its own matrix, yet
    // the drawing itself must be written once and referred to three times.
    for (double x : {0.0, 100.0, 200.0}) {
        api->PDF_save(p);
        api->PDF_translate(p, x, 0);
        api->PDF_fit_graphics(p, g, 0, 0, " boxsize={30.0 10.0} fitmethod=meet");
        api->PDF_restore(p);
    }
    // The qdf form of the file has its streams and objects unpacked as text, which is what makes
    // counting a dictionary entry by plain search possible.
    std::string qdf = qdfText(finish());
    EXPECT_EQ(occurrences(qdf, "/Subtype /Form"), 1);
}

// The same picture wrapped in a group, which only the full SVG renderer draws.
std::string inGroup(const std::string& svg) {
    // The first '>' must be the end of the root start tag. The input therefore has to begin with
    // <svg and have no '>' inside that tag's attributes; an XML declaration in front would put the
    // group in the wrong place.
    size_t open = svg.find('>') + 1;
    size_t close = svg.rfind("</svg>");
    return svg.substr(0, open) + "<g>" + svg.substr(open, close - open) + "</g></svg>";
}

// Plain drawings (our barcodes, filled paths and rectangles, positioned text)
// are drawn by the engine itself; they must look as the full renderer draws them.
TEST_F(PlacementTest, PlainSvgLooksAsTheFullRendererDrawsIt) {
    // Each case is drawn twice with the same box, once as it is and once through inGroup(), and
    // the two renderings are compared. The group changes nothing in the picture, only which
    // renderer handles it.
    struct Case {
        const char* name;
        std::string svg;
        const char* box;
    } cases[] = {
        {"code128", tp_barcode::BarcodeCode128().toSvg("WMS1001"), "{250 100}"},
        {"ean13", tp_barcode::BarcodeEan13().toSvg("870000000001"), "{250 100}"},
        {"sized in mm, viewBox off the origin, meet",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="60mm" height="20mm" viewBox="10 10 40 20">)"
         R"(<rect x="10" y="10" width="40" height="20" style="fill: #cccccc"/>)"
         R"(<path d="M 12 12 L 30 28 C 40 10 45 25 48 12 Z" fill="#000"/>)"
         R"(<text x="20" y="22" style="font-family: sans-serif; font-size: 6px; fill: black">Ab 12</text></svg>)",
         "{200 200}"},
        {"pieces along one baseline in two colours",
         R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 40"><text style="font-family: sans-serif; font-size: 12px">)"
         R"(<tspan x="5" y="25" fill="#000000">1234</tspan><tspan x="48" y="25" fill="#0000ff">56</tspan>)"
         R"(<tspan x="70" y="25" fill="#000000">A</tspan></text></svg>)",
         "{250 100}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Raster pictures[2];
        // `full` is both the index into `pictures` and the switch: 0 is the plain drawing, 1 the
        // grouped one.
        for (int full = 0; full < 2; ++full) {
            std::string svg = tmp.file(full ? "full.svg" : "plain.svg");
            writeFile(svg, full ? inGroup(c.svg) : c.svg);
            begin(300, 300);
            int g = api->PDF_load_graphics(p, "auto", svg.c_str(), 0, "");
            api->PDF_fit_graphics(p, g, 20, 20, (std::string("fitmethod=slice boxsize=") + c.box).c_str());
            std::string pdf = finish();
            // Rendered inside the loop because the second pass overwrites the same PDF.
            pictures[full] = render(pdf, 1, 200, tmp);
            // Text of the plain drawing uses the document's own (CID) fonts.
            std::string fonts = runTool({"pdffonts", pdf}).output;
            // Checks that the two passes really took different routes; otherwise the comparison
            // below would compare a renderer with itself. The plain pass must list a CID TrueType
            // font and the grouped pass must not. Cases without a text element skip this.
            if (c.svg.find("<text") != std::string::npos) {
                EXPECT_EQ(fonts.find("CID TrueType") != std::string::npos, !full) << fonts;
            }
        }
        // A small difference is allowed, as two renderers do not place and antialias every glyph
        // edge identically.
        EXPECT_LT(rasterDifference(pictures[0], pictures[1], 64), 0.002);
    }
}

// A drawing at its natural scale has its y turned in its numbers, not by a
// matrix, and the digits under a barcode are one string along their baseline.
TEST_F(PlacementTest, BarcodeFormIsItsBarsAndOneStringOfDigits) {
    std::string svg = tmp.file("ean.svg");
    writeFile(svg, tp_barcode::BarcodeEan13().toSvg("870000000001"));
    begin(300, 300);
    int g = api->PDF_load_graphics(p, "auto", svg.c_str(), 0, "");
    api->PDF_fit_graphics(p, g, 20, 20, "fitmethod=slice boxsize={250 100}");
    std::string qdf = qdfText(finish());
    std::smatch m;
    // In this regex dialect [^] matches any character including a line end, which '.' does not.
    // The lazy quantifiers stop at the nearest stream and endstream, so the capture is the content
    // of the first form in the file.
    ASSERT_TRUE(std::regex_search(qdf, m, std::regex(R"(/Subtype /Form[^]*?stream\n([^]*?)endstream)")));
    std::string form = m[1];
    // Each pattern has a space before the operator and a line end after it, so it matches a whole
    // operator that ends its line, not letters inside other data.
    EXPECT_EQ(occurrences(form, " cm\n"), 0) << form;
    EXPECT_EQ(occurrences(form, " Tm\n"), 0) << form;
    EXPECT_EQ(occurrences(form, " Td\n"), 1) << form;
    // One TJ and no Tj: the gaps between the digit groups have to be adjustments inside a single
    // array, not separate strings.
    EXPECT_EQ(occurrences(form, " TJ\n"), 1) << form;
    EXPECT_EQ(occurrences(form, " Tj\n"), 0) << form;
    // An EAN-13 symbol has 12 encoded digits of two bars each, which is 24, and three guard
    // patterns of two bars each, which is 6.
    EXPECT_EQ(occurrences(form, " re\n"), 30) << form;  // 30 bars
    std::string text = runTool({"pdftotext", out_, "-"}).output;
    // Text extraction may turn the gaps between digit groups into spaces, and it ends lines and
    // pages with \n and \f; only the digits matter here.
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\f'; });
    // The input has 12 digits and the last 8 is the check digit: with weights 1 and 3 in turn the
    // sum is 8 + 3*7 + 3*1 = 32, and 8 more makes 40.
    EXPECT_EQ(text, "8700000000018");
}

// Every drawing's text shares one subset per font with the document's other
// text, and a drawing placed again (same file, or a copy of it) is one form.
TEST_F(PlacementTest, DrawingsShareFontSubsetsAndRepeatedDrawingsShareAForm) {
    begin(600, 600);
    std::vector<std::string> files;
    for (int i = 0; i < 6; ++i) {
        files.push_back(tmp.file("code" + std::to_string(i) + ".svg"));
        // With i % 4 the contents are 0, 1, 2, 3, 0, 1, so the last two files are copies of the
        // first two under other names. Sharing must follow the content, not the path or the
        // handle.
        writeFile(files.back(), tp_barcode::BarcodeCode128().toSvg("CODE-" + std::to_string(i % 4)));
    }
    for (size_t i = 0; i < files.size(); ++i) {
        int g = api->PDF_load_graphics(p, "auto", files[i].c_str(), 0, "");
        // Boxes 80 high at steps of 90 do not overlap, and the last one ends at 530 on the
        // 600-point page. They end at x = 200, clear of the text at x = 300.
        api->PDF_fit_graphics(p, g, 0, 90.0 * static_cast<double>(i), "boxsize={200 80} fitmethod=meet");
    }
    int font = api->PDF_load_font(p, "DejaVu Sans Mono", 0, "unicode", "");
    api->PDF_setfont(p, font, 12);
    api->PDF_show_xy(p, "text beside the barcodes", 300, 300);
    std::string pdf = finish();
    std::string fonts = runTool({"pdffonts", pdf}).output;
    // A second subset of the same font would appear as another line in the pdffonts list.
    EXPECT_EQ(occurrences(fonts, "DejaVuSansMono"), 1) << fonts;
    // Six loads and six placements, but four distinct contents.
    EXPECT_EQ(occurrences(qdfText(pdf), "/Subtype /Form"), 4) << "four different barcodes";
    std::string text = runTool({"pdftotext", pdf, "-"}).output;
    // Sharing one subset must not mix up its character mapping, so text from the first and the
    // last distinct barcode and from the page itself must still be extractable.
    for (const char* expected : {"CODE-0", "CODE-3", "text beside the barcodes"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

// Every bad input is tried under both error policies. By default the load throws and the message
// must contain the path; with errorpolicy=return it gives -1. One engine object serves all cases,
// so it must stay usable after each failure, and no document is open meanwhile.
TEST_F(PlacementTest, MissingOrBrokenInputNamesTheFile) {
    writeFile(tmp.file("broken.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect");
    // Well-formed XML, but with no size and nothing to draw; it has to be refused just like the
    // unparsable file above.
    writeFile(tmp.file("empty.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>");
    writeFile(tmp.file("text.png"), "not a picture at all");
    // The signature (8 bytes), the chunk length (4) and the type (4), ending just where the header
    // fields would start. The lengths here are explicit because of the NULs.
    writeFile(tmp.file("cut.png"), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    // A JPEG start marker and an APP0 segment that announces 16 bytes, cut after its "JFIF" tag.
    writeFile(tmp.file("cut.jpg"), std::string("\xff\xd8\xff\xe0\0\x10JFIF", 10));
    // The file is 45 bytes long, but its header claims 100000 x 100000 pixels of 4 bytes, about 40
    // GB when decoded. It must end in an ordinary load error.
    writeFile(tmp.file("huge.png"), pngHeaderOnly(100000, 100000));
    struct Case {
        // Selects the loader. The text file with a .png name goes through both of them.
        bool graphics;
        std::string file;
    } cases[] = {
        {true, tmp.file("missing.svg")},  {true, tmp.file("broken.svg")},
        {true, tmp.file("empty.svg")},    {true, tmp.file("text.png")},
        {false, tmp.file("missing.png")}, {false, tmp.file("text.png")},
        {false, tmp.file("cut.png")},     {false, tmp.file("cut.jpg")},
        {false, tmp.file("huge.png")},
    };
    for (const auto& c : cases) {
        // The same call with different options, so that both policies are tried on exactly the
        // same input.
        auto load = [&](const char* opts) {
            return c.graphics ? api->PDF_load_graphics(p, "auto", c.file.c_str(), 0, opts)
                              : api->PDF_load_image(p, "auto", c.file.c_str(), 0, opts);
        };
        EXPECT_ANY_THROW(load("")) << c.file;
        EXPECT_NE(std::string(api->PDF_get_errmsg(p)).find(c.file), std::string::npos)
            << api->PDF_get_errmsg(p);
        EXPECT_EQ(load("errorpolicy=return"), -1) << c.file;
    }
}

// Raster fixtures made by poppler from a PDF the engine draws: a red square on
// a white page, 40 x 20 px at 72 dpi, as PNG, RGB JPEG and CMYK JPEG.
class ImageTest : public PlacementTest {
protected:
    // `format` is a pdftoppm switch such as "-png"; dropping its dash gives the file name part,
    // here "raster_png".
    std::string makeRaster(const std::string& format) {
        // The callback must draw on the object it is handed, not on the fixture's `p`.
        auto redSquare = [&](PDF* a) {
            api->PDF_setcolor(a, "fill", "rgb", 1, 0, 0, 0);
            // Covers x from 0 to 20 of the 40-wide page, so the left half of the picture is red
            // and the right half stays white.
            fillRect(*api, a, 0, 0, 20, 20);
        };
        return drawnRaster(*api, tmp, "raster_" + format.substr(1), 40, 20, redSquare, format);
    }
};

TEST_F(ImageTest, PngAndJpegArePlacedWithTheirColours) {
    struct Case {
        const char* format;
        const char* encoding;  // pdfimages -list "enc" column
        const char* color;
    } cases[] = {{"-png", "image", "rgb"}, {"-jpeg", "jpeg", "rgb"}, {"-jpegcmyk", "jpeg", "cmyk"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        std::string file = makeRaster(c.format);
        begin(200, 100);
        int img = api->PDF_load_image(p, "auto", file.c_str(), 0, "");
        ASSERT_GE(img, 0);
        // These are the sizes in pixels of the file itself, before any fitting.
        EXPECT_EQ(api->PDF_info_image(p, img, "imagewidth", ""), 40);
        EXPECT_EQ(api->PDF_info_image(p, img, "imageheight", ""), 20);
        api->PDF_save(p);
        api->PDF_translate(p, 20, 20);
        api->PDF_fit_image(
            p, img, 0, 0,
            "fitmethod=meet boxsize={160 60} position={center} matchbox={name={logo}}");
        api->PDF_restore(p);
        EXPECT_EQ(api->PDF_info_matchbox(p, "logo", 0, 1, "exists"), 1);
        EXPECT_EQ(api->PDF_info_matchbox(p, "*", 0, 0, "count"), 1);
        // The matchbox is the fitting box, not the scaled picture: its upper right corner is 20 +
        // 160 = 180 by 20 + 60 = 80, while the centred picture ends at x = 160. The translation is
        // included although the state has already been restored.
        EXPECT_DOUBLE_EQ(api->PDF_info_matchbox(p, "logo", 0, 1, "x3"), 180);
        EXPECT_DOUBLE_EQ(api->PDF_info_matchbox(p, "logo", 0, 1, "y3"), 80);
        std::string pdf = finish();
        auto list = runTool({"pdfimages", "-list", pdf});
        // The "jpeg" cases show that the compressed data is kept as JPEG, and the colour column
        // that CMYK is not converted to RGB.
        EXPECT_NE(list.output.find(c.encoding), std::string::npos) << list.output;
        EXPECT_NE(list.output.find(c.color), std::string::npos) << list.output;
        // Scaled by 3 to 120 x 60 and centred: red on the left half of the image, white right.
        std::string prefix = tmp.file("check");
        ASSERT_EQ(runTool({"pdftoppm", "-png", "-r", "72", "-singlefile", pdf, prefix}).exitCode,
                  0);
        std::string ppm = tmp.file("check_rgb");
        ASSERT_EQ(runTool({"pdftoppm", "-r", "72", "-singlefile", pdf, ppm}).exitCode, 0);
        std::string data = readFile(ppm + ".ppm");
        // Finds where the pixels start by counting the four header fields: P6, width, height and
        // maximum. A field ends at whitespace that follows a non-space, and the loop's own step
        // then moves past that single separator. At index 0 the 'P' is no space, so data[header -
        // 1] is not evaluated there.
        size_t header = 0;
        for (int fields = 0; fields < 4; ++header)
            if (std::isspace(static_cast<unsigned char>(data[header])) &&
                !std::isspace(static_cast<unsigned char>(data[header - 1])))
                ++fields;
        // Rows count from the top; 200 is the page width in pixels and each pixel has three bytes.
        // The unsigned casts keep 255 from turning into -1.
        auto pixel = [&](int x, int yTop) {
            size_t at = header + static_cast<size_t>((yTop * 200 + x) * 3);
            return std::array<int, 3>{static_cast<unsigned char>(data[at]),
                                      static_cast<unsigned char>(data[at + 1]),
                                      static_cast<unsigned char>(data[at + 2])};
        };
        // The picture covers x from 40 to 160 and changes colour at 100, so 70 is red and 130
        // white; 10 lies left of the box, which starts at 20. Row 50 is the middle of the
        // picture's height.
        auto red = pixel(70, 50), white = pixel(130, 50), outside = pixel(10, 50);
        EXPECT_GT(red[0], 200);
        EXPECT_LT(red[1], 60);
        EXPECT_LT(red[2], 60);
        // Green is enough to tell white from red: high in the one, near zero in the other.
        EXPECT_GT(white[1], 200);
        EXPECT_GT(outside[1], 200);
    }
}

// Combines a text flow, an image and a barcode on one narrow page, to see that none of them
// disturbs the others' output.
TEST_F(ImageTest, PageWithTextImageAndBarcodePassesChecks) {
    std::string png = makeRaster("-png");
    std::string svg = tmp.file("code.svg");
    writeFile(svg, tp_barcode::BarcodeCode128().toSvg("A-12"));
    api->PDF_set_option(p, ("searchpath={{" + fontsDir + "}}").c_str());
    // Gives the file a name of its own, which the font load and the text flow below then use. The
    // inner braces hold the path together, as the file name contains a space.
    api->PDF_set_option(p, ("fontoutline={{ArialBold}={" + fontsDir + "/Arial Bold.ttf}}").c_str());
    api->PDF_load_font(p, "ArialBold", 0, "unicode", "embedding=true");
    begin(232.440945, 300);
    // begoptlistchar=0x3c is the '<' character, which starts the inline options in the text.
    int tf = api->PDF_create_textflow(p,
                                      "<fontname=ArialBold encoding=unicode fontsize=20 "
                                      "alignment=center>Filiaal 1234\n<fontname=Arial "
                                      "fontsize=10>Dorpsstraat 1 · 1234 AB Ergens · € 5,00",
                                      0, "begoptlistchar=0x3c ");
    // "_stop" means that all the text fitted in the box; any other result would mean that text was
    // left over.
    EXPECT_STREQ(api->PDF_fit_textflow(p, tf, 15, 200, 217, 280,
                                       "fitmethod=auto verticalalign=center showborder=true"),
                 "_stop");
    int img = api->PDF_load_image(p, "auto", png.c_str(), 0, "");
    api->PDF_save(p);
    api->PDF_translate(p, 15, 130);
    api->PDF_fit_image(p, img, 0, 0, "fitmethod=meet boxsize={202 60}");
    api->PDF_restore(p);
    int g = api->PDF_load_graphics(p, "auto", svg.c_str(), 0, "");
    api->PDF_save(p);
    // The box is centred: 53.858268 on both sides plus 124.724409 makes the page width of
    // 232.440945.
    api->PDF_translate(p, 53.858268, 20);
    api->PDF_rotate(p, 0.0);
    api->PDF_fit_graphics(
        p, g, 0, 0, "fitmethod=slice position={center bottom} boxsize={124.724409 48.188976}");
    api->PDF_restore(p);
    std::string pdf = finish();
    auto text = runTool({"pdftotext", "-raw", pdf, "-"});
    // The inner find gives the first line end and the outer one the second, so the first two lines
    // are compared and the barcode's caption after them is left out.
    EXPECT_EQ(text.output.substr(0, text.output.find("\n", text.output.find("\n") + 1)),
              "Filiaal 1234\nDorpsstraat 1 · 1234 AB Ergens · € 5,00");
    auto images = runTool({"pdfimages", "-list", pdf});
    // Two heading lines and one image; a barcode turned into a raster would add a fourth line.
    EXPECT_EQ(std::count(images.output.begin(), images.output.end(), '\n'), 3)
        << images.output;  // the PNG only
    std::string prefix = tmp.file("page");
    ASSERT_EQ(runTool({"pdftoppm", "-png", "-r", "300", "-singlefile", pdf, prefix}).exitCode, 0);
    EXPECT_EQ(runTool({"ZXingReader", "-format", "Code128", "-noscale", "-bytes", prefix + ".png"})
                  .output,
              "A-12");
    // Setting PDFE_KEEP_RENDER to a path keeps the rendered page for viewing, as the test's own
    // files are temporary. Overwriting is allowed so that a second run does not throw.
    if (const char* keep = std::getenv("PDFE_KEEP_RENDER"))
        std::filesystem::copy_file(prefix + ".png", keep,
                                   std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

namespace {

// Fonts (fontconfig, harfbuzz) and SVG (librsvg, cairo, GLib) survive the
// library being opened and closed again, and two live instances stay apart.
TEST(EngineLifecycle, ReloadsAndInterleavedInstancesWithFontsAndSvg) {
    // Declared outside the loop, so the SVG written once serves all the cycles while the library
    // comes and goes.
    TempDir tmp;
    std::string svg = tmp.file("code.svg");
    writeFile(svg, tp_barcode::BarcodeCode128().toSvg("CYCLE"));
    for (int cycle = 0; cycle < 3; ++cycle) {
        // Its scope is one pass of the loop, so it is destroyed at the end of each cycle and built
        // anew in the next. Both PDF objects must be deleted before that point.
        EngineApi api;
        PDF* a = api.PDF_new();
        PDF* b = api.PDF_new();
        std::string outA = tmp.file("a" + std::to_string(cycle) + ".pdf");
        std::string outB = tmp.file("b" + std::to_string(cycle) + ".pdf");
        // From here the calls alternate between the two objects, so any state shared by mistake
        // would show up in the wrong file.
        api.PDF_begin_document(a, outA.c_str(), 0, "");
        api.PDF_begin_document(b, outB.c_str(), 0, "");
        api.PDF_set_option(a, ("searchpath={{" + fontsDir + "}}").c_str());
        api.PDF_set_option(b, ("searchpath={{" + fontsDir + "}}").c_str());
        // Both instances must give their first font the handle 0, although the other has loaded
        // one as well; the setfont calls below rely on that number.
        EXPECT_EQ(api.PDF_load_font(a, "Arial", 0, "unicode", ""), 0);
        EXPECT_EQ(api.PDF_load_font(b, "Liberation Mono", 0, "unicode", ""), 0);
        api.PDF_begin_page_ext(a, 300, 100, "");
        api.PDF_begin_page_ext(b, 300, 100, "");
        api.PDF_setfont(a, 0, 12);
        api.PDF_setfont(b, 0, 12);
        api.PDF_show_xy(a, "eerste", 10, 50);
        api.PDF_show_xy(b, "tweede", 10, 50);
        int g = api.PDF_load_graphics(a, "auto", svg.c_str(), 0, "");
        api.PDF_fit_graphics(a, g, 0, 0, "boxsize={100 40} fitmethod=meet");
        // `a` is finished and deleted while `b` still has an open page, so deleting one instance
        // must leave the other able to write its file.
        for (PDF* p : {a, b}) {
            api.PDF_end_page_ext(p, "");
            api.PDF_end_document(p, "");
            api.PDF_delete(p);
        }
        expectQpdfCheckOk(outA);
        expectQpdfCheckOk(outB);
        // Only the first six characters are compared, because this page also holds the barcode's
        // caption. The other page has nothing but its word, so its output is compared whole, with
        // the form feed that ends a page.
        EXPECT_EQ(runTool({"pdftotext", "-raw", outA, "-"}).output.substr(0, 6), "eerste");
        EXPECT_EQ(runTool({"pdftotext", "-raw", outB, "-"}).output, "tweede\n\f");
        EXPECT_NE(runTool({"pdffonts", outB}).output.find("LiberationMono"), std::string::npos);
    }
}

}  // namespace

namespace {

// Writes a 4x2 8-bit grey PNG with samples 0, 100, 200, 255 per row, a gAMA
// chunk of 1.0 and an iCCP chunk with a minimal grey profile.
const char* const pngWithProfileScript = R"py(
import struct, sys, zlib
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
profile = bytearray(164)
struct.pack_into('>II', profile, 0, 164, 0)
struct.pack_into('>I', profile, 8, 0x02100000)
profile[12:16] = b'mntr'; profile[16:20] = b'GRAY'; profile[20:24] = b'XYZ '; profile[36:40] = b'acsp'
struct.pack_into('>iii', profile, 68, 0xF6D6, 0x10000, 0xD32D)
struct.pack_into('>I4sII', profile, 128, 1, b'wtpt', 144, 20)
struct.pack_into('>4sIiii', profile, 144, b'XYZ ', 0, 0xF6D6, 0x10000, 0xD32D)
rows = b''.join(b'\0' + bytes([0, 100, 200, 255]) for _ in range(2))
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 4, 2, 8, 0, 0, 0, 0))
png += chunk(b'gAMA', struct.pack('>I', 100000))
png += chunk(b'iCCP', b'test\0\0' + zlib.compress(bytes(profile)))
png += chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b'')
open(sys.argv[1], 'wb').write(png)
)py";

TEST_F(ImageTest, PngSamplesStayAsStoredAndKeepTheirProfile)
{
    std::string png = tmp.file("profiled.png");
    ASSERT_EQ(runTool({"/usr/bin/python3", "-c", pngWithProfileScript, png}).exitCode, 0);
    begin(100, 100);
    int img = api->PDF_load_image(p, "auto", png.c_str(), 0, "");
    ASSERT_GE(img, 0);
    // Stretches the 4x2 samples over 40x20 points, so each sample becomes a square of 10 and the
    // centres of the columns are at x = 5, 15, 25 and 35.
    api->PDF_fit_image(p, img, 0, 0, "boxsize={40 20} fitmethod=entire");
    std::string pdf = finish();
    std::string qdf = qdfText(pdf);
    EXPECT_NE(qdf.find("/ICCBased"), std::string::npos);
    // One component: the profile is attached to grey data, not to samples expanded to RGB.
    EXPECT_NE(qdf.find("/N 1"), std::string::npos);
    // The samples are written as stored: no gamma conversion.
    auto list = runTool({"pdfimages", "-list", pdf});
    EXPECT_NE(list.output.find("icc"), std::string::npos) << list.output;
    Raster r = render(pdf, 1, 72, tmp);
    // The 100 is the page height in pixels at 72 dpi. At y = 10 the two sample rows meet, which
    // does no harm because they are equal.
    auto at = [&](int x, int y) { return static_cast<int>(r.pixels[static_cast<size_t>((100 - y) * r.width + x)]); };
    // Applying the file's gamma of 1.0 for a display gamma of 2.2 would lift 100 to about 167, far
    // beyond the tolerance of 3.
    EXPECT_NEAR(at(15, 10), 100, 3);
    EXPECT_NEAR(at(25, 10), 200, 3);
    EXPECT_NEAR(at(5, 10), 0, 3);
}

} // namespace

namespace {

// PNG layouts libpng expands: a palette with a transparent entry, 16-bit grey
// and 2-bit grey; each 4x1 pixels, written by a small script.
const char* const pngLayoutsScript = R"py(
import struct, sys, zlib
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
def png(path, depth, ctype, row, extra=b''):
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 4, 1, depth, ctype, 0, 0, 0)) + extra
    data += chunk(b'IDAT', zlib.compress(b'\0' + row)) + chunk(b'IEND', b'')
    open(path, 'wb').write(data)
d = sys.argv[1]
png(d + '/palette.png', 8, 3, bytes([0, 1, 0, 1]), chunk(b'PLTE', bytes([255, 0, 0, 0, 0, 255])) + chunk(b'tRNS', bytes([255, 0])))
png(d + '/grey16.png', 16, 0, struct.pack('>4H', 0, 0x6400, 0xC800, 0xFFFF))
png(d + '/grey2.png', 2, 0, bytes([0b00011011]))
)py";

TEST_F(ImageTest, PaletteTransparencyAndOtherDepthsAreExpanded)
{
    ASSERT_EQ(runTool({"/usr/bin/python3", "-c", pngLayoutsScript, tmp.path().string()}).exitCode, 0);
    struct Case {
        const char* file;
        bool mask;
        // Palette entry 0 is opaque red and entry 1 is blue with alpha 0, so the page shows
        // through as 255. The 16-bit samples keep their high byte: 0x6400 gives 100. The 2-bit
        // samples 0, 1, 2 and 3 are multiplied by 85.
        int expected[4]; // grey level of each pixel rendered on white; -1 = red
    } cases[] = {
        {"palette.png", true, {-1, 255, -1, 255}},
        {"grey16.png", false, {0, 100, 200, 255}},
        {"grey2.png", false, {0, 85, 170, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        begin(40, 10);
        int img = api->PDF_load_image(p, "auto", tmp.file(c.file).c_str(), 0, "");
        ASSERT_GE(img, 0);
        EXPECT_EQ(api->PDF_info_image(p, img, "transparent", ""), c.mask ? 1 : 0);
        api->PDF_fit_image(p, img, 0, 0, "boxsize={40 10} fitmethod=entire");
        std::string pdf = finish();
        // The soft mask must be there for the palette file and absent for the opaque ones, in step
        // with the "transparent" value above.
        EXPECT_EQ(qdfText(pdf).find("/SMask") != std::string::npos, c.mask);
        ASSERT_EQ(runTool({"pdftoppm", "-r", "72", "-singlefile", pdf, tmp.file("layout")}).exitCode, 0);
        std::string ppm = readFile(tmp.file("layout.ppm"));
        // The pixels are the last 40 * 10 * 3 = 1200 bytes of the file, so counting back from the
        // end skips the header without parsing it.
        size_t header = ppm.size() - 40 * 10 * 3;
        for (int i = 0; i < 4; ++i) {
            // The middle of each enlarged pixel: row 5 and columns 5, 15, 25 and 35.
            size_t at = header + static_cast<size_t>((5 * 40 + i * 10 + 5) * 3);
            int r = static_cast<unsigned char>(ppm[at]), g = static_cast<unsigned char>(ppm[at + 1]);
            if (c.expected[i] < 0) {
                EXPECT_GT(r, 200) << i;
                EXPECT_LT(g, 60) << i;
            } else {
                // In a grey pixel all channels are equal, so green alone stands for the level.
                EXPECT_NEAR(g, c.expected[i], 3) << i;
            }
        }
    }
}

} // namespace
