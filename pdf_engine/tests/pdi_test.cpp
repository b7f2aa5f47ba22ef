/*
 * Imports pages of existing PDF files through the engine and judges the written outputs from
 * outside, with pdfinfo, qpdf, renderings and searches of the raw bytes. Helpers first build the
 * sources: plain artwork, hand-written PDFs with a chosen image filter, and damaged, encrypted or
 * very large variants. The usual path is a document handle, a page handle, a placement on an
 * output page and the write at PDF_end_document; merge packs that path for a list of files.
 * Whether a source is closed before or after the write decides how its data must be kept, so
 * several tests vary that order. The locale and the descriptor limit belong to the whole process,
 * so the tests that change them put them back.
 */
#include "test_support.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace pdfe_test;

namespace {

// A zlib stream of stored (uncompressed) blocks: valid Flate data that any
// compressor would write differently.
std::string storedZlib(const std::string& data)
{
    std::vector<char> bytes = {'\x78', '\x01', '\x01'};  // zlib header; the one and last block, stored
    // One stored block has a 16-bit length, so data may hold at most 65535 bytes. The length goes
    // out low byte first, followed by its complement: 48 bytes of data give 30 00 CF FF.
    const auto len = static_cast<unsigned>(data.size());
    for (unsigned v : {len, ~len & 0xFFFF}) {
        bytes.push_back(char(v & 0xFF));
        bytes.push_back(char((v >> 8) & 0xFF));
    }
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned a = 1, b = 0;
    // Adler-32, the checksum that ends a zlib stream. The bytes are taken as unsigned, since a
    // signed char would subtract for values above 0x7F, and the sum is written high byte first,
    // unlike the block length above.
    for (unsigned char c : data)
        a = (a + c) % 65521, b = (b + a) % 65521;
    const unsigned adler = (b << 16) | a;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(char((adler >> shift) & 0xFF));
    return std::string(bytes.begin(), bytes.end());
}

// ASCII85 with 'z' for zero groups, a partial last group and a line break.
std::string ascii85(const std::string& data)
{
    std::string out;
    // Takes four bytes at a time as one big-endian number. A short last group is padded with zero
    // bytes, and n + 1 characters of it are written, which tells a decoder how many bytes are
    // real: 59 bytes end in a group of 3, written as 4 characters.
    for (size_t i = 0; i < data.size(); i += 4) {
        const size_t n = std::min<size_t>(4, data.size() - i);
        unsigned long long tuple = 0;
        for (size_t k = 0; k < 4; ++k)
            tuple = tuple << 8 | (k < n ? static_cast<unsigned char>(data[i + k]) : 0);
        // The short form stands for four zero bytes, so a partial group of zeros has to be spelled
        // out in digits.
        if (n == 4 && tuple == 0) {
            out += 'z';
            continue;
        }
        char group[5];
        // The remainders come out lowest digit first, so the group is filled from its end. Digits
        // run from '!' for 0 to 'u' for 84.
        for (int k = 4; k >= 0; --k, tuple /= 85)
            group[k] = char('!' + tuple % 85);
        out.append(group, n + 1);
        // Breaks the line after the 16 groups that cover 64 input bytes. A zero group at that
        // offset has already left through the continue above and adds no break.
        if (i % 64 == 60)
            out += '\n';
    }
    return out + "~>";
}

// A one-page PDF, 40 x 40, filled by a 4 x 4 RGB image whose data is stored
// with `filter` (none when empty) as `stream`.
std::string imagePdf(const std::string& path, const std::string& filter, const std::string& stream)
{
    // The strings become objects 1, 2, 3 and so on in list order, and the references inside them
    // rely on it: the page is 3 0 R, its content 4 0 R and the image 5 0 R. Adding an object in
    // the middle means renumbering them. The matrix stretches the image's unit square over the
    // page, 10 pt to a pixel.
    writePdf(path, {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 40 40] /Resources << /XObject << /Im0 5 0 R >> >> "
                    "/Contents 4 0 R >>",
                    streamObject("", "q 40 0 0 40 0 0 cm /Im0 Do Q"),
                    streamObject("/Type /XObject /Subtype /Image /Width 4 /Height 4 /ColorSpace /DeviceRGB "
                                 "/BitsPerComponent 8" + (filter.empty() ? "" : " /Filter " + filter),
                                 stream)});
    return path;
}

// Adds the merge sequence to the engine fixture. The tests on placement, damage and filters share
// it, so a change to its option strings changes what many of them cover.
class PdiTest : public EngineTest {
protected:
    // The merge player's sequence: every page cloned onto its own output page.
    std::string merge(const std::vector<std::string>& files, const std::string& name = "stack.pdf",
                      const char* openOpts = "cloneboxes=true", const char* fitOpts = "adjustpage=true cloneboxes=true",
                      bool check = true)
    {
        std::string out = tmp.file(name);
        api->PDF_begin_document(p, out.c_str(), 0,
                                "compatibility=1.7 optimize=true linearize=true objectstreams={other}");
        // The source documents stay open until the output has been written, so a long list means
        // as many open at once; the test with few file descriptors depends on that. Page handles
        // are not closed one by one, because they end with their document.
        std::vector<int> docs;
        for (const auto& f : files) {
            int d = api->PDF_open_pdi_document(p, f.c_str(), 0, "");
            docs.push_back(d);
            int n = int(api->PDF_pcos_get_number(p, d, "length:pages"));
            // Page numbers for opening start at 1, while the pages[...] paths of pCOS start at 0.
            for (int k = 1; k <= n; ++k) {
                int pg = api->PDF_open_pdi_page(p, d, k, openOpts);
                // The 10 x 10 size is a placeholder: adjustpage in the fit options gives the page
                // its real size when the imported page is placed.
                api->PDF_begin_page_ext(p, 10.0, 10.0, "");
                api->PDF_fit_pdi_page(p, pg, 0, 0, fitOpts);
                api->PDF_end_page_ext(p, "");
            }
        }
        api->PDF_end_document(p, "");
        for (int d : docs)
            api->PDF_close_pdi_document(p, d);
        // Turned off by the test whose output still carries damaged stream data.
        if (check)
            expectQpdfCheckOk(out);
        return out;
    }
};

TEST_F(PdiTest, ClonedPagesKeepEveryBoxAndOrigin)
{
    std::string a = makeArtwork("a.pdf", 1);
    // Three pages of 420 x 297 with their lower left corner at (-50, 30), so an output that moved
    // the origin to zero would show up in the expected boxes.
    std::string b = makeArtwork("b.pdf", 3, 420, 297, -50, 30);
    std::string out = merge({a, b});
    EXPECT_EQ(pdfinfoField(out, "Pages"), "4");
    struct Case {
        int page;
        const char* box;
        std::vector<double> expected;
    };
    // Output page 1 comes from the first file and pages 2 to 4 from the second. The bleed box lies
    // 6 pt and the trim box 12 pt inside the media box: the media box -50 30 370 327 gives the
    // trim box -38 42 358 315.
    const Case cases[] = {
        {1, "MediaBox", {0, 0, 300, 200}},   {1, "BleedBox", {6, 6, 294, 194}},
        {1, "TrimBox", {12, 12, 288, 188}},  {1, "CropBox", {0, 0, 300, 200}},
        {4, "MediaBox", {-50, 30, 370, 327}}, {4, "TrimBox", {-38, 42, 358, 315}},
        {3, "BleedBox", {-44, 36, 364, 321}},
    };
    for (const auto& c : cases) {
        auto got = pdfinfoBox(out, c.box, c.page);
        ASSERT_EQ(got.size(), 4u) << c.box << " page " << c.page;
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], c.expected[i], 0.01) << c.box << " page " << c.page;
    }
}

TEST_F(PdiTest, PlacedPagesRenderLikeTheSourceBleedIncluded)
{
    std::string flat = makeArtwork("flat.pdf", 2);
    struct Case {
        int rotate;
        const char* openOpts;
        const char* fitOpts;
    };
    // Covers the rotations with cloned boxes, where the page keeps its own, and without them,
    // where the output page is sized by the placed one. Both have to look like the source.
    const Case cases[] = {
        {0, "cloneboxes=true", "adjustpage=true cloneboxes=true"},
        {90, "cloneboxes=true", "adjustpage=true cloneboxes=true"},
        {-90, "cloneboxes=true", "adjustpage=true cloneboxes=true"},
        {0, "", "adjustpage"},
        {90, "", "adjustpage"},
        {-90, "", "adjustpage"},
        {180, "pdiusebox=media", "adjustpage"},
    };
    for (const auto& c : cases) {
        std::string label = "rotate " + std::to_string(c.rotate) + " '" + c.fitOpts + "'";
        std::string src = c.rotate ? withRotate(flat, "r" + std::to_string(c.rotate) + ".pdf", c.rotate) : flat;
        std::string out = merge({src}, "out.pdf", c.openOpts, c.fitOpts);
        for (int page = 1; page <= 2; ++page) {
            Raster want = render(src, page, 36, tmp);
            Raster got = render(out, page, 36, tmp);
            // Two empty renderings would agree in size, so the source has to have rendered before
            // the comparison means anything.
            ASSERT_GT(want.width, 0) << label;
            EXPECT_EQ(want.width, got.width) << label;
            EXPECT_EQ(want.height, got.height) << label;
            EXPECT_LT(rasterDifference(want, got, 24), 0.005) << label << " page " << page;
        }
    }
}

TEST_F(PdiTest, RotationIsClonedNormalised)
{
    // The source says -90 and the clone has to say 270, the same turn brought into the range from
    // 0 up to 360.
    std::string src = withRotate(makeArtwork("a.pdf"), "neg.pdf", -90);
    std::string qdf = qdfText(merge({src}));
    EXPECT_NE(qdf.find("/Rotate 270"), std::string::npos);
}

TEST_F(PdiTest, HugeRotationIsReducedWithoutOverflow)
{
    // 2^70-ish: 96 more than a multiple of 360, far beyond what a rounded count of quarter
    // turns can hold.
    std::string src = withRotate(makeArtwork("a.pdf"), "huge.pdf", "1180591620717413400576.0");
    // The remainder of 96 is not a quarter turn itself; the nearest one is 90, which is the value
    // expected in the output.
    std::string qdf = qdfText(merge({src}));
    EXPECT_NE(qdf.find("/Rotate 90"), std::string::npos);
}

TEST_F(PdiTest, OneFormPerImportedPageWithTheMediaBoxAsBBox)
{
    std::string art = makeArtwork("a.pdf");
    std::string out = tmp.file("twice.pdf");
    api->PDF_begin_document(p, out.c_str(), 0, "");
    int d = api->PDF_open_pdi_document(p, art.c_str(), 0, "");
    int pg = api->PDF_open_pdi_page(p, d, 1, "cloneboxes=true");
    // Places one page handle on two output pages. Both have to use the same form, so the search
    // further down finds a first /Subtype /Form and no second.
    for (int i = 0; i < 2; ++i) {
        api->PDF_begin_page_ext(p, 10, 10, "");
        api->PDF_fit_pdi_page(p, pg, 0, 0, "adjustpage=true cloneboxes=true");
        api->PDF_end_page_ext(p, "");
    }
    api->PDF_end_document(p, "");
    api->PDF_close_pdi_document(p, d);
    EXPECT_THROW(api->PDF_close_pdi_page(p, pg), std::runtime_error); // closed with its document
    std::string qdf = qdfText(out);
    size_t first = qdf.find("/Subtype /Form");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(qdf.find("/Subtype /Form", first + 1), std::string::npos);
    // QDF output puts one array element on a line, hence the line breaks in the text looked for.
    // The box is the source's full 300 x 200, although the page was placed by way of its cloned
    // boxes.
    EXPECT_NE(qdf.find("/BBox [\n    0\n    0\n    300\n    200\n  ]"), std::string::npos) << qdf;
}

TEST_F(PdiTest, FittingIntoABox)
{
    std::string art = makeArtwork("a.pdf"); // 300 x 200
    std::string out = tmp.file("fit.pdf");
    api->PDF_begin_document(p, out.c_str(), 0, "");
    int d = api->PDF_open_pdi_document(p, art.c_str(), 0, "");
    // The trim box lies 12 pt inside each edge, which leaves 300 - 24 by 200 - 24.
    int pg = api->PDF_open_pdi_page(p, d, 1, "pdiusebox=trim"); // 276 x 176
    EXPECT_DOUBLE_EQ(api->PDF_info_pdi_page(p, pg, "width", ""), 276);
    EXPECT_DOUBLE_EQ(api->PDF_info_pdi_page(p, pg, "height", ""), 176);
    api->PDF_begin_page_ext(p, 400, 400, "");
    api->PDF_translate(p, 10, 10);
    api->PDF_fit_pdi_page(p, pg, 0, 0, "boxsize={138 138} fitmethod=meet position={center}");
    // The handle was opened with pdiusebox=trim and without cloneboxes, so asking for cloned boxes
    // here has to throw, as does an unknown fit method. The page then ends normally and the output
    // passes qpdf's check, so a refused placement must leave no half-written content behind.
    EXPECT_THROW(api->PDF_fit_pdi_page(p, pg, 0, 0, "cloneboxes=true"), std::runtime_error);
    EXPECT_THROW(api->PDF_fit_pdi_page(p, pg, 0, 0, "fitmethod=squeeze"), std::runtime_error);
    api->PDF_end_page_ext(p, "");
    api->PDF_begin_page_ext(p, 10, 10, "");
    api->PDF_fit_pdi_page(p, pg, 0, 0, "adjustpage orientate=west");
    api->PDF_end_page_ext(p, "");
    api->PDF_end_document(p, "");
    expectQpdfCheckOk(out);
    // The translation by 10 10 is not part of the matrix looked for, which holds just the fit: the
    // scale is the smaller of 138 / 276 = 0.5 and 138 / 176, and 176 * 0.5 = 88 is the placed
    // height.
    std::string qdf = qdfText(out);
    // meet: scale 0.5, centred vertically: (138 - 88) / 2 = 25.
    EXPECT_NE(qdf.find("0.5 0 0 0.5 0 25 cm\n/X0 Do"), std::string::npos) << qdf;
    // turned to the west the page is 176 wide and 276 high.
    auto media = pdfinfoBox(out, "MediaBox", 2);
    ASSERT_EQ(media.size(), 4u);
    EXPECT_NEAR(media[2], 176, 0.01);
    EXPECT_NEAR(media[3], 276, 0.01);
}

TEST_F(PdiTest, TopdownPlacementStaysUprightAboveTheReferencePoint)
{
    std::string art = makeArtwork("small.pdf", 1, 80, 60); // dark bar in the top-left 40 x 30
    std::string out = tmp.file("topdown.pdf");
    api->PDF_begin_document(p, out.c_str(), 0, "");
    int d = api->PDF_open_pdi_document(p, art.c_str(), 0, "");
    int pg = api->PDF_open_pdi_page(p, d, 1, "pdiusebox=media");
    api->PDF_begin_page_ext(p, 200, 200, "topdown=true");
    // In topdown coordinates this puts the reference point 100 pt below the top edge. The 80 x 60
    // artwork stands on it, covering x 10 to 90 and rows 40 to 100, with its dark bar at x 10 to
    // 50 and rows 40 to 70.
    api->PDF_translate(p, 10, 100);
    api->PDF_fit_pdi_page(p, pg, 0, 0, "");
    api->PDF_end_page_ext(p, "");
    api->PDF_end_document(p, "");
    // At 72 dpi a pixel is a point, so the sample positions below are page coordinates counted
    // from the top. The width is asserted first because the index in fromTop is built on rows of
    // 200 pixels.
    Raster r = render(out, 1, 72, tmp);
    ASSERT_EQ(r.width, 200);
    auto fromTop = [&](int x, int row) { return int(r.pixels[size_t(row * 200 + x)]); };
    EXPECT_GT(fromTop(20, 30), 240); // above the object
    EXPECT_LT(fromTop(20, 50), 60);  // dark bar at the object's top
    EXPECT_NEAR(fromTop(20, 90), 204, 20);
    EXPECT_NEAR(fromTop(70, 50), 204, 20);
    EXPECT_GT(fromTop(20, 110), 240); // below the reference point
}

struct PcosCase {
    const char* path;
    const char* type; // answer of "type:" + path
    double number;    // pcos_get_number (numbers and booleans) or length (arrays)
};

// Lets GoogleTest name a failing case by its path instead of dumping the bytes of the struct.
void PrintTo(const PcosCase& c, std::ostream* os) { *os << c.path; }

// Takes the engine and artwork helpers from PdiTest and one path from the table for each run of
// the test.
class Pcos : public PdiTest, public ::testing::WithParamInterface<PcosCase> {};

TEST_P(Pcos, PathsAnswerTypeAndValue)
{
    const auto& c = GetParam();
    std::string art = makeArtwork("b.pdf", 3, 420, 297, -50, 30);
    int d = api->PDF_open_pdi_document(p, art.c_str(), 0, "");
    EXPECT_STREQ(api->PDF_pcos_get_string(p, d, (std::string("type:") + c.path).c_str()), c.type) << c.path;
    std::string type = c.type;
    // What is checked depends on the type. Numbers and booleans are read as values; arrays,
    // dictionaries and null have a length and must refuse to be read as a number; for a name the
    // type is the whole check.
    if (type == "number" || type == "boolean") {
        EXPECT_DOUBLE_EQ(api->PDF_pcos_get_number(p, d, c.path), c.number);
    } else if (type == "array" || type == "dict" || type == "null") {
        EXPECT_DOUBLE_EQ(api->PDF_pcos_get_number(p, d, (std::string("length:") + c.path).c_str()), c.number);
        EXPECT_THROW(api->PDF_pcos_get_number(p, d, c.path), std::runtime_error);
    }
}

// The source has three pages, so pages[3] is one past the end and answers null instead of
// throwing, as an absent ArtBox does. An index on a plain number treats it as an array of one:
// width[0] is the width and width[1] is null. TrimBox[3] is 30 + 297 - 12 = 315.
INSTANTIATE_TEST_SUITE_P(
    Cases, Pcos,
    ::testing::Values(PcosCase{"pages[0]/width", "number", 420}, PcosCase{"pages[2]/height", "number", 297},
                      PcosCase{"pages[0]/MediaBox[0]", "number", -50}, PcosCase{"pages[1]/TrimBox[3]", "number", 315},
                      PcosCase{"pages[0]/TrimBox", "array", 4}, PcosCase{"pages[0]/ArtBox", "null", 0},
                      PcosCase{"pages[0]/ArtBox[2]", "null", 0}, PcosCase{"pages[3]/width", "null", 0},
                      PcosCase{"pages[0]/annots", "null", 0}, PcosCase{"pages[0]/blocks", "null", 0},
                      PcosCase{"pages[0]/width[0]", "number", 420}, PcosCase{"pages[0]/width[1]", "null", 0},
                      PcosCase{"pages[0]/Resources", "dict", 0}, PcosCase{"pages[0]/Type", "name", 0}));

TEST_F(PdiTest, PcosPageCountAndTexts)
{
    std::string art = makeArtwork("b.pdf", 3);
    int d = api->PDF_open_pdi_document(p, art.c_str(), 0, "");
    EXPECT_EQ(api->PDF_pcos_get_number(p, d, "length:pages"), 3);
    EXPECT_STREQ(api->PDF_pcos_get_string(p, d, "pages[0]/Type"), "Page");
    EXPECT_STREQ(api->PDF_pcos_get_string(p, d, "pages[0]/MediaBox[2]"), "300");
    // Asking for an array as text throws, and so do an unclosed bracket and an unknown root below.
    // These are errors of the caller, unlike a well-formed path to something the file lacks, which
    // answers null.
    EXPECT_THROW(api->PDF_pcos_get_string(p, d, "pages[0]/MediaBox"), std::runtime_error);
    EXPECT_THROW(api->PDF_pcos_get_number(p, d, "pages[0/width"), std::runtime_error);
    EXPECT_THROW(api->PDF_pcos_get_number(p, d, "nosuchroot/x"), std::runtime_error);
}

// qpdf reads reals with atof: under a Dutch or German locale 596.25 would read as 596.
TEST_F(PdiTest, RealNumbersReadTheSameUnderADecimalCommaLocale)
{
    // Built before the locale changes, so the file is written under the usual one. The values have
    // exact binary fractions, which lets them be compared for equality: 0.75 + 595.5 = 596.25, and
    // the trim box starts at 0.75 + 12 = 12.75.
    std::string art = makeArtwork("r.pdf", 1, 595.5, 841.25, 0.75, 0);
    // The locale is shared by the whole process and an ASSERT leaves the test early, so a
    // destructor puts it back. The name is copied into a string because a later setlocale call may
    // overwrite the storage it returned.
    struct Restore {
        std::string locale = std::setlocale(LC_ALL, nullptr);
        ~Restore() { std::setlocale(LC_ALL, locale.c_str()); }
    } restore;
    for (const char* locale : {"nl_NL.UTF-8", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        // A locale that is not installed makes setlocale return null and change nothing. Going on
        // would then pass without testing a decimal comma.
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << "run scripts/install-deps.sh";
        int d = api->PDF_open_pdi_document(p, art.c_str(), 0, "");
        EXPECT_DOUBLE_EQ(api->PDF_pcos_get_number(p, d, "pages[0]/MediaBox[2]"), 596.25);
        EXPECT_DOUBLE_EQ(api->PDF_pcos_get_number(p, d, "pages[0]/width"), 595.5);
        EXPECT_STREQ(api->PDF_pcos_get_string(p, d, "pages[0]/TrimBox[0]"), "12.75");
        int pg = api->PDF_open_pdi_page(p, d, 1, "");
        EXPECT_DOUBLE_EQ(api->PDF_info_pdi_page(p, pg, "width", ""), 595.5);
        api->PDF_close_pdi_page(p, pg);
        api->PDF_close_pdi_document(p, d);
    }
}

TEST_F(PdiTest, BadSourcesFailWithTheFileName)
{
    std::string good = makeArtwork("good.pdf");
    std::string empty = tmp.file("empty.pdf");
    std::ofstream(empty).close();
    std::string text = tmp.file("text.pdf");
    std::ofstream(text) << "this is not a PDF at all\n";
    std::string truncated = tmp.file("truncated.pdf");
    std::string data = readFile(good);
    // Keeps the first 30 bytes, so the file starts like a PDF but has lost its cross-reference
    // data.
    std::ofstream(truncated, std::ios::binary) << data.substr(0, 30);
    std::string locked = tmp.file("locked.pdf");
    runTool({"qpdf", "--encrypt", "user", "owner", "256", "--", good, locked});
    std::string ownerOnly = tmp.file("owner_only.pdf");
    runTool({"qpdf", "--encrypt", "", "owner", "256", "--", good, ownerOnly});

    // The message starts out empty for each file, so an open that wrongly succeeds fails the
    // search for the name just as an unhelpful message does.
    for (const auto& f : {tmp.file("missing.pdf"), empty, text, truncated, locked}) {
        std::string msg;
        try {
            api->PDF_open_pdi_document(p, f.c_str(), 0, "");
        } catch (const std::runtime_error& e) {
            msg = e.what();
        }
        EXPECT_NE(msg.find("'" + f + "'"), std::string::npos) << f << ": " << msg;
    }
    // From here a failed open returns -1 instead of throwing, and the reason has to be fetched
    // with PDF_get_errmsg.
    api->PDF_set_option(p, "errorpolicy=return");
    EXPECT_EQ(api->PDF_open_pdi_document(p, locked.c_str(), 0, ""), -1);
    EXPECT_NE(std::string(api->PDF_get_errmsg(p)).find("password"), std::string::npos);

    // Only an owner password: readable, and the placed content is decrypted.
    std::string out = merge({ownerOnly});
    EXPECT_EQ(pdfinfoField(out, "Pages"), "1");
    EXPECT_LT(rasterDifference(render(good, 1, 36, tmp), render(out, 1, 36, tmp), 24), 0.005);
}

TEST_F(PdiTest, MissingPagesFailUnderBothPolicies)
{
    std::string art = makeArtwork("three.pdf", 3);
    int d = api->PDF_open_pdi_document(p, art.c_str(), 0, "");
    // Valid numbers are 1 to 3 for this source: 0 and -1 lie below the range and 4 just above it.
    // The message has to name both the file and the page asked for.
    for (int page : {0, 4, -1}) {
        std::string msg;
        try {
            api->PDF_open_pdi_page(p, d, page, "cloneboxes=true");
        } catch (const std::runtime_error& e) {
            msg = e.what();
        }
        EXPECT_NE(msg.find(art), std::string::npos) << msg;
        EXPECT_NE(msg.find("page " + std::to_string(page)), std::string::npos) << msg;
    }
    api->PDF_set_option(p, "errorpolicy=return");
    EXPECT_EQ(api->PDF_open_pdi_page(p, d, 4, ""), -1);
    // The last page still opens under the return policy, so -1 stands for a real failure and not
    // for the policy itself.
    EXPECT_GE(api->PDF_open_pdi_page(p, d, 3, ""), 0);
}

TEST_F(PdiTest, PagesOpenedInObjectScopeAndDocumentsSurviveEndDocument)
{
    std::string art = makeArtwork("a.pdf", 2);
    int d = api->PDF_open_pdi_document(p, art.c_str(), 0, ""); // object scope
    // Opened before any output document exists. The merge that follows opens the same file under
    // handles of its own, writes a complete output and closes them, and none of that may
    // invalidate this page handle.
    int pg = api->PDF_open_pdi_page(p, d, 2, "cloneboxes=true");
    std::string first = merge({art}, "first.pdf");
    // The same page handle serves the next document too.
    std::string out = tmp.file("second.pdf");
    api->PDF_begin_document(p, out.c_str(), 0, "");
    api->PDF_begin_page_ext(p, 10, 10, "");
    api->PDF_fit_pdi_page(p, pg, 0, 0, "adjustpage=true cloneboxes=true");
    api->PDF_end_page_ext(p, "");
    // The placed page is still owed to the output at this point, so the engine has to keep its
    // data, or a way to read it again, beyond the close.
    api->PDF_close_pdi_document(p, d); // closed before the output is written
    api->PDF_end_document(p, "");
    expectQpdfCheckOk(out);
    EXPECT_LT(rasterDifference(render(art, 2, 36, tmp), render(out, 1, 36, tmp), 24), 0.005);
}

TEST_F(PdiTest, ManyFilesWithFewFileDescriptors)
{
    std::string art = makeArtwork("art.pdf");
    std::vector<std::string> files;
    for (int i = 0; i < 300; ++i) {
        files.push_back(tmp.file("art_" + std::to_string(i) + ".pdf"));
        // Real copies, so the engine sees 300 separate files and not one file under many names.
        std::filesystem::copy_file(art, files.back());
    }
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    // Lowers the soft limit and leaves the hard one alone, so the old value can be restored
    // without privileges. With 256 descriptors, holding one for each of the 300 sources that merge
    // keeps open would fail.
    rlimit low = limit;
    low.rlim_cur = 256;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::string out;
    // An exception is caught here as a failure of the expectation, so control still reaches the
    // line that restores the limit before pdfinfo is started.
    EXPECT_NO_THROW(out = merge(files));
    ::setrlimit(RLIMIT_NOFILE, &limit);
    EXPECT_EQ(pdfinfoField(out, "Pages"), "300");
}

// Large sources are read from disk as needed rather than whole; pages and
// boxes come through the same.
TEST_F(PdiTest, LargeSourcesImportLikeSmallOnes)
{
    std::string small = makeArtwork("small.pdf", 2);
    // A comment line of 6 MB between the objects; fix-qdf repairs the offsets.
    std::string qdf = qdfText(small);
    // The comment lines that QDF puts before objects mark a place between two objects, where an
    // extra comment line does no harm to the syntax. The insertion shifts the offsets after it,
    // hence the run of fix-qdf.
    size_t at = qdf.find("%% Original object ID");
    ASSERT_NE(at, std::string::npos);
    std::string edited = tmp.file("large.qdf");
    std::ofstream(edited, std::ios::binary) << qdf.substr(0, at) << '%' << std::string(6 << 20, 'x') << '\n'
                                            << qdf.substr(at);
    std::string large = tmp.file("large.pdf");
    std::ofstream(large, std::ios::binary) << runTool({"fix-qdf", edited}).output;
    ASSERT_GT(std::filesystem::file_size(large), 6u << 20);

    std::string out = merge({large, small, large}, "mixed.pdf");
    EXPECT_EQ(pdfinfoField(out, "Pages"), "6");
    // Takes one page from each of the three files in the merge: page 1 from the first large one,
    // page 4 from the small one and page 6 from the second large one. The right edge of the trim
    // box is 300 - 12 = 288.
    for (int page : {1, 4, 6}) {
        auto trim = pdfinfoBox(out, "TrimBox", page);
        ASSERT_EQ(trim.size(), 4u);
        EXPECT_NEAR(trim[2], 288, 0.01) << page;
    }
    EXPECT_LT(std::filesystem::file_size(out), 1u << 20);  // the comment is not part of any page
}

// A one-page artwork file: `filler` before the objects makes it as large as
// wanted, and the page shows a grey image of `imageBytes` bytes stored
// unfiltered, written last so that cutting the file cuts into its data.
std::vector<size_t> writeImageArtwork(const std::string& path, size_t imageBytes, size_t filler)
{
    // The image is 100 rows high and its width is imageBytes / 100, so imageBytes should be a
    // multiple of 100: 200000 bytes make an image 2000 pixels wide.
    std::string pixels(imageBytes, '\0');
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<char>((i * 7) % 251);
    // Returns the objects' offsets in the file. The image is the fifth object, so offsets[4] tells
    // a caller where to cut.
    return writePdf(path,
                    {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                     "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R "
                     "/Resources << /XObject << /Im0 5 0 R >> >> >>",
                     streamObject("", "q 100 0 0 100 0 0 cm /Im0 Do Q"),
                     streamObject("/Type /XObject /Subtype /Image /Width " + std::to_string(imageBytes / 100) +
                                      " /Height 100 /ColorSpace /DeviceGray /BitsPerComponent 8",
                                  pixels)},
                    filler > 0 ? "%" + std::string(filler, 'x') + "\n" : "");
}

// A file cut short after it was opened gives an error naming it when the
// output is written, never a page made of whatever the read left in memory:
// a large file read from disk as needed, and a small one read whole but
// closed before the output is written.
TEST_F(PdiTest, FileCutWhileReadFailsTheOutput)
{
    struct Case {
        const char* name;
        size_t filler;
        bool closeEarly;
    };
    for (const Case& c : {Case{"large", 5u << 20, false}, Case{"small", 0, true}}) {
        SCOPED_TRACE(c.name);
        std::string art = tmp.file(std::string(c.name) + ".pdf");
        auto offsets = writeImageArtwork(art, 200 * 1000, c.filler);
        std::string out = tmp.file(std::string(c.name) + "_out.pdf");
        api->PDF_begin_document(p, out.c_str(), 0, "linearize=true");
        int d = api->PDF_open_pdi_document(p, art.c_str(), 0, "");
        int pg = api->PDF_open_pdi_page(p, d, 1, "");
        api->PDF_begin_page_ext(p, 100, 100, "");
        api->PDF_fit_pdi_page(p, pg, 0, 0, "");
        api->PDF_end_page_ext(p, "");
        if (c.closeEarly)
            api->PDF_close_pdi_document(p, d);
        // The cut comes after the page was opened and placed, so the loss can first show when the
        // data is fetched for the output. The image's dictionary is far shorter than 1000 bytes,
        // so the file now ends inside the 200000 bytes of pixels.
        std::filesystem::resize_file(art, offsets[4] + 1000); // into the image data
        std::string message = thrownMessage([&] { api->PDF_end_document(p, ""); });
        EXPECT_NE(message.find("ends early"), std::string::npos) << message;
        EXPECT_NE(message.find(art), std::string::npos) << message;
        // A failed write must not leave a partial file behind under the output's name.
        EXPECT_FALSE(std::filesystem::exists(out));
        // The handle outlives the failed write and still has to be closed in the normal way.
        if (!c.closeEarly)
            api->PDF_close_pdi_document(p, d);
    }
}

// A one-page artwork file showing a real JPEG (made by pdftoppm from other
// artwork) as a /DCTDecode image: returns the JPEG's bytes. `lengthError` is
// added to the image's /Length.
std::string writeJpegArtwork(const std::string& path, const TempDir& tmp, const std::string& from,
                             long lengthError = 0)
{
    // pdftoppm adds .jpg to this base name, and -singlefile keeps a page number out of it. A
    // second call overwrites the first picture, which does no harm since the bytes are read back
    // at once.
    const std::string base = tmp.file("photo");
    EXPECT_EQ(runTool({"pdftoppm", "-jpeg", "-jpegopt", "quality=100", "-scale-to-x", "1200", "-scale-to-y", "1200",
                       "-singlefile", from, base})
                  .exitCode,
              0);
    const std::string jpeg = readFile(base + ".jpg");
    // The image's dictionary is spelled out here instead of going through streamObject, because
    // its /Length has to be able to disagree with the data.
    writePdf(path, {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 288 288] /Contents 4 0 R "
                    "/Resources << /XObject << /Im0 5 0 R >> >> >>",
                    streamObject("", "q 288 0 0 288 0 0 cm /Im0 Do Q"),
                    "<< /Type /XObject /Subtype /Image /Width 1200 /Height 1200 /ColorSpace /DeviceRGB "
                    "/BitsPerComponent 8 /Filter /DCTDecode /Length " +
                        std::to_string(static_cast<long>(jpeg.size()) + lengthError) + " >>\nstream\n" + jpeg +
                        "\nendstream"});
    return jpeg;
}

// Imported image data reaches the output as stored, byte for byte, whether
// the file is still held in memory when the output is written or was closed
// and is read again; an encrypted file (RC4: as long as the data it hides)
// gives its decrypted data, and a stream whose /Length is too short the data
// qpdf finds up to "endstream", as qpdf's own copy does.
TEST_F(PdiTest, ImportedImagesPassAsStoredFromMemoryOrFromTheFile)
{
    const std::string art = tmp.file("photo_art.pdf");
    const std::string jpeg = writeJpegArtwork(art, tmp, makeArtwork("busy.pdf"));
    // Makes sure the sample taken at byte 1000 and the /Length shortened by 1000 both fall well
    // inside the data.
    ASSERT_GT(jpeg.size(), 20u << 10);
    const std::string locked = tmp.file("locked.pdf");
    ASSERT_EQ(runTool({"qpdf", "--allow-weak-crypto", "--encrypt", "", "owner", "128", "--use-aes=n", "--", art, locked}).exitCode, 0);
    // Proves that the encrypted source hides the picture. Otherwise, finding the JPEG in the
    // output would say nothing about decryption.
    ASSERT_EQ(readFile(locked).find(jpeg.substr(1000, 64)), std::string::npos);
    const std::string shortLength = tmp.file("short_length.pdf");
    // The same artwork gives the same JPEG again, so one byte string serves as the expected data
    // for the four cases.
    ASSERT_EQ(writeJpegArtwork(shortLength, tmp, makeArtwork("busy.pdf"), -1000), jpeg);

    struct Case {
        const char* name;
        std::string file;
        bool closeEarly;
    };
    for (const Case& c : {Case{"held", art, false}, Case{"read again", art, true}, Case{"encrypted", locked, true},
                          Case{"short length", shortLength, false}}) {
        SCOPED_TRACE(c.name);
        const std::string out = tmp.file(std::string("out_") + c.name + ".pdf");
        api->PDF_begin_document(p, out.c_str(), 0, "linearize=true objectstreams={other}");
        int d = api->PDF_open_pdi_document(p, c.file.c_str(), 0, "");
        int pg = api->PDF_open_pdi_page(p, d, 1, "");
        // The page is placed twice, yet its image data may appear once in the output. The
        // rendering compared below is that of page 2, the one that depends on sharing.
        for (int k = 0; k < 2; ++k) {
            api->PDF_begin_page_ext(p, 288, 288, "");
            api->PDF_fit_pdi_page(p, pg, 0, 0, "");
            api->PDF_end_page_ext(p, "");
        }
        if (c.closeEarly)
            api->PDF_close_pdi_document(p, d);
        api->PDF_end_document(p, "");
        if (!c.closeEarly)
            api->PDF_close_pdi_document(p, d);
        expectQpdfCheckOk(out);
        EXPECT_EQ(runTool({"qpdf", "--check-linearization", out}).exitCode, 0);
        const std::string written = readFile(out);
        EXPECT_EQ(occurrences(written, jpeg), 1);
        EXPECT_EQ(rasterDifference(render(art, 1, 72, tmp), render(out, 2, 72, tmp), 0), 0.0);
    }
}

// Resident memory in kB from /proc/self/status ("VmRSS", "VmHWM").
long long statusKb(const std::string& key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::stoll(line.substr(key.size() + 1));
    return -1;
}

// How far resident memory grows above where it was while `work` runs, in kB,
// measured in a child process so that nothing else in this one counts.
long long peakGrowthKb(const std::function<void()>& work)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // Writing 5 to clear_refs resets VmHWM to the present resident size. The temporary stream
        // is flushed and closed at the end of the statement, so the reset is done before the first
        // reading.
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts from here
        long long before = statusKb("VmRSS"), growth = -1;
        // If the work throws, growth stays at -1, which the caller takes as a failed child. The
        // exception must not leave this block, or the child would carry on running the test
        // program as a second copy.
        try {
            work();
            growth = statusKb("VmHWM") - before;
        } catch (...) {
        }
        // Eight bytes fit into the pipe at once, so the child does not wait for the reader. It
        // then leaves through _exit, which skips destructors and exit handlers that belong to the
        // parent.
        [[maybe_unused]] auto n = ::write(fds[1], &growth, sizeof growth);
        ::_exit(0);
    }
    ::close(fds[1]);
    // With the parent's copy of the write end closed, a child that dies without an answer gives an
    // end of file here instead of a read that waits for ever. Anything short of a full value
    // counts as a failure.
    long long growth = -1;
    if (::read(fds[0], &growth, sizeof growth) != sizeof growth)
        growth = -1;
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
    return growth;
}

// Template files are opened, placed and closed one after the other, all
// before the output is written: what they hold in memory stays under the
// import cap (48 MB) however many there are.
TEST_F(PdiTest, TemplatesClosedBeforeTheWriteStayUnderTheMemoryCap)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine: resident size says nothing here";
#endif
    std::string art = tmp.file("template.pdf");
    writeImageArtwork(art, 10 * 1000, 3500u << 10); // 3.5 MB, read into memory when opened
    std::vector<std::string> files;
    for (int i = 0; i < 60; ++i) { // 210 MB if all were held
        files.push_back(tmp.file("template_" + std::to_string(i) + ".pdf"));
        // Hard links give 60 file names for the disk space of one. The engine still opens them by
        // separate paths.
        std::filesystem::create_hard_link(art, files.back());
    }
    std::string out = tmp.file("templates.pdf");
    // The engine calls run in the child, so the parent's engine object is untouched and just the
    // output file comes back through the file system.
    long long growth = peakGrowthKb([&] {
        api->PDF_begin_document(p, out.c_str(), 0, "");
        for (const auto& f : files) {
            int d = api->PDF_open_pdi_document(p, f.c_str(), 0, "");
            int pg = api->PDF_open_pdi_page(p, d, 1, "");
            api->PDF_begin_page_ext(p, 100, 100, "");
            api->PDF_fit_pdi_page(p, pg, 0, 0, "");
            api->PDF_end_page_ext(p, "");
            api->PDF_close_pdi_page(p, pg);
            api->PDF_close_pdi_document(p, d);
        }
        api->PDF_end_document(p, "");
    });
    ASSERT_GE(growth, 0) << "the child failed";
    // The bound is 64 MB: the cap of 48 MB with 16 MB left for the rest of the work.
    EXPECT_LT(growth, 64 << 10) << "kB";
    EXPECT_EQ(pdfinfoField(out, "Pages"), "60");
    expectQpdfCheckOk(out);
}

// An image stored as /ASCII85Decode /FlateDecode (the default of many PDF
// libraries) keeps its Flate data as it is: only the ASCII85 layer goes.
// Damaged ASCII85 data is copied as it stands.
TEST_F(PdiTest, Ascii85FlateImagesKeepTheirFlateDataAsItIs)
{
    std::string pixels(48, '\0');
    // The zeros at 12 to 27 are there to produce 'z' groups. Seven bytes of zlib and block header
    // come first, so the zeros sit at bytes 19 to 34 of the stream and fill the three aligned
    // groups that start at 20, 24 and 28.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = i < 12 ? char(0x20 * (i % 3) + 0x40) : i >= 28 ? char(0xF0 - i) : '\0';
    const std::string flate = storedZlib(pixels);
    const std::string encoded = ascii85(flate);
    ASSERT_NE(encoded.find('z'), std::string::npos);
    // The stream is 2 + 5 + 48 + 4 = 59 bytes long, so its last ASCII85 group is a partial one.
    // Together with the 'z' check above, this makes sure that both special forms get decoded.
    ASSERT_NE(flate.size() % 4, 0u);
    const std::string filters = "[/ASCII85Decode /FlateDecode]";
    std::string good = imagePdf(tmp.file("a85.pdf"), filters, encoded);
    // 'v' lies just past 'u', the highest ASCII85 digit, so this is an error in the data and not
    // another valid group.
    std::string damaged = imagePdf(tmp.file("damaged.pdf"), filters, encoded.substr(0, 20) + "v" + encoded.substr(20));
    expectQpdfCheckOk(good);

    std::string out = merge({good, good}, "kept.pdf");
    const std::string written = readFile(out);
    // Stored blocks are valid Flate data that a compressor would not produce for these pixels, so
    // finding them unchanged shows that the layer was never unpacked and packed again.
    EXPECT_NE(written.find(flate), std::string::npos) << "the Flate data was compressed again";
    // With the ASCII85 layer gone, the filter has to be a single name and no longer an array. The
    // text relies on the writer putting /Height right after /Filter.
    EXPECT_NE(written.find("/Filter /FlateDecode /Height 4"), std::string::npos);
    EXPECT_EQ(runTool({"qpdf", "--check-linearization", out}).exitCode, 0);
    const Raster source = render(good, 1, 72, tmp), placed = render(out, 1, 72, tmp);
    EXPECT_EQ(rasterDifference(source, placed, 0), 0.0);
    EXPECT_EQ(rasterDifference(source, render(out, 2, 72, tmp), 0), 0.0);

    std::string copied = merge({damaged}, "damaged_out.pdf", "cloneboxes=true", "adjustpage=true cloneboxes=true", false);
    // Looks for the start of the encoded text with the wrong character still in place, which shows
    // that the stream was neither decoded nor repaired.
    EXPECT_NE(readFile(copied).find(encoded.substr(0, 20) + "v"), std::string::npos);
    EXPECT_EQ(pdfinfoField(copied, "Pages"), "1");
}

// Images the writer cannot filter (JPEG data here, alone or under another
// filter) pass as stored; raw image data is still compressed by the writer.
TEST_F(PdiTest, ImagesPassAsStoredUnlessTheWriterCompressesThem)
{
    const std::string pixels(48, '\x7f');
    const std::string base = tmp.file("tiny");
    ASSERT_EQ(runTool({"pdftoppm", "-jpeg", "-scale-to-x", "4", "-scale-to-y", "4", "-singlefile",
                       makeArtwork("busy.pdf"), base})
                  .exitCode,
              0);
    const std::string jpeg = readFile(base + ".jpg");
    std::string hex;
    // The bytes are read as unsigned so that the shift gives an index from 0 to 15; a negative
    // char would index before the digits.
    for (unsigned char c : jpeg)
        hex += "0123456789ABCDEF"[c >> 4], hex += "0123456789ABCDEF"[c & 15];
    struct Case {
        const char* name;
        std::string filter, stream;
        bool asStored;
    };
    // The raw case has no filter and 48 equal bytes, 4 x 4 pixels of 3, which must not survive as
    // they stand. The hex case ends in '>', the end mark of ASCIIHexDecode, and has to arrive with
    // its hex layer still on.
    for (const Case& c : {Case{"raw", "", pixels, false}, Case{"jpeg", "/DCTDecode", jpeg, true},
                          Case{"jpeg under hex", "[/ASCIIHexDecode /DCTDecode]", hex + ">", true}}) {
        SCOPED_TRACE(c.name);
        const std::string art = imagePdf(tmp.file(std::string(c.name) + ".pdf"), c.filter, c.stream);
        const std::string out = merge({art}, std::string("out_") + c.name + ".pdf");
        EXPECT_EQ(occurrences(readFile(out), c.stream), c.asStored ? 1 : 0);
        // Allows no difference at all, since the image has to decode to the same pixels whether it
        // was copied or compressed.
        EXPECT_EQ(rasterDifference(render(art, 1, 72, tmp), render(out, 1, 72, tmp), 0), 0.0);
    }
}

} // namespace
