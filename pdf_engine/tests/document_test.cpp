/*
 * Checks whole documents: page boxes, information entries, file IDs, linearization, repeatable
 * output and the moment a file appears on disk. The files are written through the engine and then
 * examined with qpdf, with pdfinfo, by searching their bytes, or by the engine's own import. Two
 * helpers write the recurring documents, one drawing a page itself and one placing an imported
 * page. Tests that compare two files by bytes or ID set SOURCE_DATE_EPOCH first, because the dates
 * are part of the content and would otherwise differ from run to run.
 */
#include "test_support.h"

#include <sys/stat.h>

#include <regex>
#include <set>

using namespace pdfe_test;

namespace {

using DocumentTest = EngineTest;

// The job's stack frame: document options, info entries, boxed page, CMYK borders.
void writeStackPage(EngineApi& api, PDF* p, const std::string& file)
{
    // An option given twice, like tempdirname here, must be accepted. `openmode=layers` shows up
    // later as /PageMode /UseOC and `objectstreams={other}` as /ObjStm.
    api.PDF_begin_document(p, file.c_str(), 0,
                           "compatibility=1.7 optimize=true linearize=true objectstreams={other} openmode=layers "
                           "tempdirname=/tmp tempdirname=/tmp");
    // Empty values are passed like the others, and the file must then have no such entry. The ü
    // takes Keywords beyond ASCII.
    const char* info[][2] = {{"Subject", ""},  {"Title", ""},      {"Creator", "Stack builder"},
                             {"Author", "Velmora BV"}, {"Keywords", "credits ü"}, {"Imposition", ""},
                             {"Metadata", ""}, {"FilenameComposer", ""}};
    for (auto& kv : info)
        api.PDF_set_info(p, kv[0], kv[1]);
    // Boxes are given as lower-left and upper-right corners. The trim box lies inside the bleed
    // box, and that inside the media box.
    api.PDF_begin_page_ext(p, 488.976378, 212.598425,
                           "topdown=false trimbox={14.173228346456694 14.173228346456694 474.80314960629926 "
                           "198.42519685039372} bleedbox={5.669291338582678 5.669291338582678 483.3070866141733 "
                           "206.92913385826773} mediabox={0.0 0.0 488.976378 212.598425}");
    api.PDF_save(p);
    // Moves the origin to the lower-left corner of the bleed box, so the border below is drawn
    // relative to it.
    api.PDF_translate(p, 5.669291, 5.669291);
    api.PDF_rotate(p, 0.0);
    api.PDF_save(p);
    api.PDF_set_graphics_option(p, "linejoin=0");
    api.PDF_set_graphics_option(p, "linecap=0");
    api.PDF_setcolor(p, "stroke", "cmyk", 0.0, 0.55, 1.0, 0.0);
    // The line is centred at half its width, 7.086614, so it covers the strip from 0 to 14.173228
    // above the bleed edge. Its length 477.637795 is the full bleed width, 483.307087 - 5.669291.
    api.PDF_setlinewidth(p, 14.173228);
    api.PDF_moveto(p, 0, 7.086614);
    api.PDF_lineto(p, 477.637795, 7.086614);
    api.PDF_stroke(p);
    // Both saves have to be undone before the page ends, as PDF_end_page_ext refuses a page with
    // an open save.
    api.PDF_restore(p);
    api.PDF_restore(p);
    api.PDF_end_page_ext(p, "");
    api.PDF_end_document(p, "");
}

TEST_F(DocumentTest, StackFrameIsAValidLinearizedPdfWithTheAskedBoxes)
{
    std::string out = tmp.file("STACK_1234_162x65_EZ_DIGITAAL.pdf");
    writeStackPage(*api, p, out);
    expectQpdfCheckOk(out);
    EXPECT_EQ(pdfinfoField(out, "PDF version"), "1.7");
    EXPECT_EQ(pdfinfoField(out, "Optimized"), "yes");
    EXPECT_EQ(pdfinfoField(out, "Author"), "Velmora BV");
    EXPECT_EQ(pdfinfoField(out, "Keywords"), "credits ü");
    EXPECT_NE(pdfinfoField(out, "Producer").find("(10.0.0-compatible)"), std::string::npos);
    EXPECT_EQ(pdfinfoField(out, "Subject"), ""); // empty values are left out
    struct BoxCase {
        const char* box;
        std::vector<double> expected;
    };
    // pdfinfo prints two decimals, so 488.976378 appears as 488.98; the tolerance of 0.01 absorbs
    // that rounding.
    const BoxCase boxes[] = {{"MediaBox", {0, 0, 488.98, 212.60}},
                             {"TrimBox", {14.17, 14.17, 474.80, 198.43}},
                             {"BleedBox", {5.67, 5.67, 483.31, 206.93}}};
    for (const auto& c : boxes) {
        auto got = pdfinfoBox(out, c.box);
        ASSERT_EQ(got.size(), 4u) << c.box;
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], c.expected[i], 0.01) << c.box;
    }
    // The qdf form has its streams uncompressed, which makes operators in the page content
    // searchable as text.
    std::string qdf = qdfText(out);
    EXPECT_NE(qdf.find("/PageMode /UseOC"), std::string::npos);
    // K sets the CMYK stroke colour, and the 0.0 and 1.0 passed in are written in their short
    // form.
    EXPECT_NE(qdf.find("0 0.55 1 0 K"), std::string::npos);
    // Searched in the raw bytes, because object streams are a matter of storage that the qdf form
    // does not keep.
    EXPECT_NE(readFile(out).find("/ObjStm"), std::string::npos); // object streams in use
}

TEST_F(DocumentTest, SameCallsGiveByteIdenticalFiles)
{
    ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    // Two different names, so the output name must not find its way into the bytes.
    std::string a = tmp.file("a.pdf"), b = tmp.file("b.pdf");
    writeStackPage(*api, p, a);
    writeStackPage(*api, p, b);
    std::string da = readFile(a), db = readFile(b);
    // Two empty files would also compare equal.
    EXPECT_FALSE(da.empty());
    // Compared as a bool so that a failure does not print two whole binary files.
    EXPECT_TRUE(da == db);
    EXPECT_NE(qdfText(a).find("/CreationDate (D:20231114221320Z)"), std::string::npos); // dates in UTC from SOURCE_DATE_EPOCH
}

// The ID of a file as written: the first of its two halves, checked to be the
// same in every trailer (two in a linearized file).
std::string fileId(const std::string& file, size_t trailers)
{
    std::string data = readFile(file);
    // Captures both halves, each of 32 upper-case hex digits, and allows blanks between the parts.
    std::regex id(R"(/ID *\[ *<([0-9A-F]{32})> *<([0-9A-F]{32})> *\])");
    std::set<std::string> seen;
    size_t found = 0;
    for (auto it = std::sregex_iterator(data.begin(), data.end(), id); it != std::sregex_iterator(); ++it) {
        ++found;
        // A file that has never been updated has the same value in both halves.
        EXPECT_EQ((*it)[1], (*it)[2]);
        seen.insert((*it)[1]);
    }
    // The count shows that no trailer lacks its ID, and the set below that they all carry the same
    // one.
    EXPECT_EQ(found, trailers) << file;
    EXPECT_EQ(seen.size(), 1u) << file;
    // When no ID was found the checks above have already failed; the empty string only lets the
    // caller carry on.
    return seen.empty() ? "" : *seen.begin();
}

// The merge player's stack: every page of `art` cloned onto a page of its own.
void writeStack(EngineApi& api, PDF* p, const std::string& file, const std::string& art, const char* options)
{
    api.PDF_begin_document(p, file.c_str(), 0, options);
    api.PDF_set_info(p, "Author", "Velmora BV");
    int d = api.PDF_open_pdi_document(p, art.c_str(), 0, "");
    int pg = api.PDF_open_pdi_page(p, d, 1, "cloneboxes=true");
    // The 10x10 size is provisional: `adjustpage=true` makes the page take the size of the one
    // placed on it.
    api.PDF_begin_page_ext(p, 10, 10, "");
    api.PDF_fit_pdi_page(p, pg, 0, 0, "adjustpage=true cloneboxes=true");
    api.PDF_end_page_ext(p, "");
    api.PDF_end_document(p, "");
    // The imported document stays open until the output has been written.
    api.PDF_close_pdi_document(p, d);
}

// A linearized file has two trailers with an ID, the plain one a single trailer, so both forms of
// writing the ID are covered.
const char* const stackOptions[] = {"compatibility=1.7 optimize=true linearize=true objectstreams={other}",
                                    "compatibility=1.7 objectstreams={none}"};

// The file ID is made from every byte of the document: the same in both
// trailers of a linearized file, and another for another document.
TEST_F(DocumentTest, FileIdFollowsTheDocument)
{
    ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    std::string a = tmp.file("a.pdf"), b = tmp.file("b.pdf");
    writeStackPage(*api, p, a);
    // The second document differs from the first in its content, but is linearized too, so two
    // trailers are expected of both.
    api->PDF_begin_document(p, b.c_str(), 0, "linearize=true");
    api->PDF_begin_page_ext(p, 100, 100, "");
    api->PDF_end_page_ext(p, "");
    api->PDF_end_document(p, "");
    std::set<std::string> ids;
    for (const std::string& file : {a, b}) {
        SCOPED_TRACE(file);
        auto check = runTool({"qpdf", "--check-linearization", file});
        EXPECT_EQ(check.exitCode, 0) << check.output;
        ids.insert(fileId(file, 2));
    }
    // Two files must give two different IDs; a set would merge equal ones.
    EXPECT_EQ(ids.size(), 2u);
    // This is the fixed value of qpdf's static ID, which must not be left standing in a finished
    // file.
    EXPECT_EQ(ids.count("31415926535897932384626433832795"), 0u);
}

// Two stacks whose JPEG artwork differs in a few bytes in the middle of its
// image (passed through unchanged) get different IDs; the same artwork gives
// the same file again.
TEST_F(DocumentTest, FileIdCoversEveryByteOfImportedImages)
{
    ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    // A fixed seed gives the same picture on every run, which the size limits below depend on.
    unsigned seed = 12345;
    auto noise = [&](PDF* d) {
        for (int y = 0; y < 160; y += 2)
            for (int x = 0; x < 160; x += 2) {
                // Unsigned arithmetic wraps by definition, so the sequence is the same everywhere.
                // The grey comes from bits 16 to 23, because the lowest bits of such a generator
                // repeat after a few steps.
                seed = seed * 1103515245u + 12345u;
                api->PDF_setcolor(d, "fill", "gray", double((seed >> 16) % 256) / 255, 0, 0, 0);
                fillRect(*api, d, x, y, x + 2, y + 2);
            }
    };
    std::string jpeg = readFile(drawnRaster(*api, tmp, "noise", 160, 160, noise, "-jpeg"));
    // Noise compresses badly and keeps the JPEG large, so its middle lies in image data, far from
    // the headers.
    ASSERT_GT(jpeg.size(), 12000u);
    ASSERT_LT(jpeg.size(), 40000u);
    std::string artA = tmp.file("art_a.pdf"), jpegFile = tmp.file("noise.jpg");
    std::ofstream(jpegFile, std::ios::binary) << jpeg;
    PDF* a = api->PDF_new();
    api->PDF_begin_document(a, artA.c_str(), 0, "");
    api->PDF_begin_page_ext(a, 160, 160, "");
    api->PDF_fit_image(a, api->PDF_load_image(a, "jpeg", jpegFile.c_str(), 0, ""), 0, 0, "");
    api->PDF_end_page_ext(a, "");
    api->PDF_end_document(a, "");
    api->PDF_delete(a);

    // Nine bytes in the middle of the entropy-coded data, changed without making a marker.
    std::string art = readFile(artA);
    // Finds where the JPEG starts inside the PDF. This works only because the image is embedded
    // byte for byte.
    size_t at = art.find(jpeg);
    ASSERT_NE(at, std::string::npos) << "the JPEG data is passed through";
    size_t mid = at + jpeg.size() / 2;
    // Compares the nine bytes and one neighbour on each side with the JPEG at the same offset, so
    // the search ends if it runs past the image. `mid` moves on one byte at a time until a
    // suitable stretch is found.
    while (art.compare(mid - 1, 11, jpeg, mid - 1 - at, 11) == 0) {
        // After an 0xFF the next byte belongs to a marker or to byte stuffing, so the stretch must
        // not begin there.
        bool safe = static_cast<unsigned char>(art[mid - 1]) != 0xFF;
        for (size_t i = mid; i < mid + 9; ++i)
            safe = safe && static_cast<unsigned char>(art[i]) < 0xFE && art[i] != 0;
        if (safe)
            break;
        ++mid;
    }
    // The exclusive or changes every byte but not the length, so the stream length and the
    // cross-reference offsets remain right.
    for (size_t i = mid; i < mid + 9; ++i)
        art[i] = static_cast<char>(art[i] ^ 1);
    std::string artB = tmp.file("art_b.pdf");
    std::ofstream(artB, std::ios::binary) << art;
    expectQpdfCheckOk(artB);

    for (const char* options : stackOptions) {
        SCOPED_TRACE(options);
        // Decides how many trailers to expect: two in a linearized file, otherwise one.
        bool linearized = std::string(options).find("linearize=true") != std::string::npos;
        std::string sa = tmp.file("a.pdf"), sa2 = tmp.file("a2.pdf"), sb = tmp.file("b.pdf");
        writeStack(*api, p, sa, artA, options);
        writeStack(*api, p, sa2, artA, options);
        writeStack(*api, p, sb, artB, options);
        // The same artwork must repeat exactly, which rules out that the IDs below differ by
        // chance or by time.
        EXPECT_TRUE(readFile(sa) == readFile(sa2));
        EXPECT_NE(fileId(sa, linearized ? 2 : 1), fileId(sb, linearized ? 2 : 1));
        expectQpdfCheckOk(sb);
    }
}

// A string in the document that reads like qpdf's static ID is content and
// stays as it is; only the trailers get the ID.
TEST_F(DocumentTest, StringLikeTheStaticIdStaysInTheDocument)
{
    const std::string placeholder = "<31415926535897932384626433832795>";
    std::string art = tmp.file("art.pdf");
    // The objects are numbered from 1 in the order given, which the references 2 0 R, 3 0 R and 4
    // 0 R rely on. The string sits in the page's resources, so it comes along when the page is
    // imported.
    writePdf(art, {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R "
                   "/Resources << /Properties << /P0 << /Note " + placeholder + " >> >> >> >>",
                   streamObject("", "0 0 m 100 100 l S")});
    for (const char* options : {"", "linearize=true", "linearize=true objectstreams={other}"}) {
        SCOPED_TRACE(options);
        std::string out = tmp.file("out.pdf");
        writeStack(*api, p, out, art, options);
        std::string qdf = qdfText(out);
        // Replacing the static value throughout the file instead of in the trailers alone would
        // change this string as well.
        EXPECT_NE(qdf.find("/Note " + placeholder), std::string::npos) << qdf;
        EXPECT_NE(fileId(out, std::string(options).empty() ? 1 : 2), "31415926535897932384626433832795");
    }
}

// A linearized file passes qpdf's linearization check and gives its true length.
TEST_F(DocumentTest, LinearizedFilesGiveTheirLength)
{
    for (const char* options : {"linearize=true objectstreams={other}", "linearize=true objectstreams={none}"}) {
        SCOPED_TRACE(options);
        std::string out = tmp.file("many.pdf");
        api->PDF_begin_document(p, out.c_str(), 0, options);
        // The widths run from 100 to 499, so no two pages have the same media box and none can be
        // shared.
        for (int i = 0; i < 400; ++i) { // enough objects for a cross-reference stream of some kilobytes
            api->PDF_begin_page_ext(p, 100 + i, 100, "");
            api->PDF_end_page_ext(p, "");
        }
        api->PDF_end_document(p, "");
        std::string data = readFile(out);
        // The match refers into `data`, so that string has to stay alive and unchanged while `m`
        // is in use.
        std::smatch m;
        ASSERT_TRUE(std::regex_search(data, m, std::regex(R"(/Linearized 1 /L (\d+) )")));
        // /L gives the length of the whole file, so it has to equal the number of bytes on disk.
        EXPECT_EQ(std::stoul(m[1]), data.size());
        auto check = runTool({"qpdf", "--check-linearization", out});
        EXPECT_EQ(check.exitCode, 0) << check.output;
        expectQpdfCheckOk(out);
        EXPECT_EQ(pdfinfoField(out, "Optimized"), "yes");
        EXPECT_EQ(pdfinfoField(out, "Pages"), "400");
        // Removed so that the next round cannot pass on the file of this one.
        std::filesystem::remove(out);
    }
}

TEST_F(DocumentTest, OutputAppearsOnlyWhenComplete)
{
    std::filesystem::create_directory(tmp.path() / "out");
    std::string out = (tmp.path() / "out" / "x.pdf").string();

    // Abandoned by PDF_delete: nothing on disk, not even the probe.
    api->PDF_begin_document(p, out.c_str(), 0, "");
    api->PDF_begin_page_ext(p, 100, 100, "");
    api->PDF_delete(p);
    // The fixture's instance was just deleted, so the rest of the test needs a new one.
    p = api->PDF_new();
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path() / "out"));

    // Folder gone before writing: an error naming the file, nothing left behind.
    api->PDF_begin_document(p, out.c_str(), 0, "");
    api->PDF_begin_page_ext(p, 100, 100, "");
    api->PDF_end_page_ext(p, "");
    // This call removes a folder only when it is empty, so it also depends on nothing having been
    // written there so far.
    std::filesystem::remove(tmp.path() / "out");
    try {
        api->PDF_end_document(p, "");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(out), std::string::npos) << e.what();
    }
    // The engine must not create the missing folder again to get its file written.
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "out"));
    EXPECT_EQ(api->PDF_get_option(p, "scope", ""), 0); // the document is over either way

    // A placeholder document (no file name) writes nothing.
    api->PDF_begin_document(p, "", 0, "");
    api->PDF_begin_page_ext(p, 1, 1, "");
    api->PDF_end_page_ext(p, "");
    api->PDF_end_document(p, "");
    // The folder "out" was removed above, so even a single stray file in the temporary folder
    // would show.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 0);
}

TEST_F(DocumentTest, UnwritableTargetFailsAtBeginDocument)
{
    std::string msg;
    try {
        // The missing folder is reported at once and not only after all pages have been drawn.
        api->PDF_begin_document(p, tmp.file("missing/x.pdf").c_str(), 0, "");
    } catch (const std::runtime_error& e) {
        msg = e.what();
    }
    EXPECT_NE(msg.find(tmp.file("missing/x.pdf")), std::string::npos) << msg;
    // The target is writable this time, so it is the value of the option that is refused.
    EXPECT_THROW(api->PDF_begin_document(p, tmp.file("x.pdf").c_str(), 0, "compatibility=9.9"), std::runtime_error);
    EXPECT_THROW(api->PDF_begin_document(p, tmp.file("x.pdf").c_str(), 0, "objectstreams={some}"),
                 std::runtime_error);
}

// One call of PDF_begin_page_ext together with the box to read back from the file.
struct PageCase {
    double w, h;
    const char* opts;
    const char* box;
    std::vector<double> expected; // empty: begin_page_ext must throw
};

// GoogleTest finds this function through the namespace of its argument and uses it to describe a
// case; otherwise it would print raw bytes.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.w << "x" << c.h << " '" << c.opts << "' " << c.box; }

// Joins the engine fixture with the parameter, so every case runs with an instance and a folder of
// its own.
class PageBoxes : public DocumentTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageBoxes, WrittenAsGiven)
{
    const auto& c = GetParam();
    std::string out = tmp.file("boxes.pdf");
    api->PDF_begin_document(p, out.c_str(), 0, "");
    if (c.expected.empty()) {
        // A refused page leaves the document in document scope, so a valid 10x10 page can follow
        // and the file is still complete and well formed.
        EXPECT_THROW(api->PDF_begin_page_ext(p, c.w, c.h, c.opts), std::runtime_error);
        api->PDF_begin_page_ext(p, 10, 10, "");
    } else {
        api->PDF_begin_page_ext(p, c.w, c.h, c.opts);
    }
    api->PDF_end_page_ext(p, "");
    api->PDF_end_document(p, "");
    expectQpdfCheckOk(out);
    if (c.expected.empty())
        return;
    auto got = pdfinfoBox(out, c.box);
    // The loop reads four numbers, so a box missing from the output has to stop the test here.
    ASSERT_EQ(got.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(got[i], c.expected[i], 0.01);
}

// A `mediabox` overrides the page size: 10x10 gives way to 20 30 220 330. Box coordinates are not
// affected by `TopDown`, whose name and value are also accepted in other letter case. The last
// four rows must throw: a zero width, a negative height, a box of three numbers and `rotate=90`.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageBoxes,
    ::testing::Values(PageCase{595, 842, "", "MediaBox", {0, 0, 595, 842}},
                      PageCase{10, 10, "mediabox={20 30 220 330}", "MediaBox", {20, 30, 220, 330}},
                      PageCase{100, 100, "cropbox={1 2 99 98}", "CropBox", {1, 2, 99, 98}},
                      PageCase{100, 100, "artbox={5 5 50 50} TopDown=True", "ArtBox", {5, 5, 50, 50}},
                      PageCase{100, 100, "trimbox={3 3 97 97}", "TrimBox", {3, 3, 97, 97}},
                      PageCase{0, 100, "", "MediaBox", {}}, PageCase{100, -1, "", "MediaBox", {}},
                      PageCase{100, 100, "trimbox={1 2 3}", "MediaBox", {}},
                      PageCase{100, 100, "rotate=90", "MediaBox", {}}));

// A box that several pages give alike is one object they all name; a box of
// one page stays in its dictionary. Readers see every page's own boxes.
TEST_F(DocumentTest, PagesGivingTheSameBoxShareOneObject)
{
    std::string out = tmp.file("labels.pdf");
    api->PDF_begin_document(p, out.c_str(), 0, "linearize=true objectstreams={other}");
    // All three pages have the same size and so the same media box, but only the first two agree
    // on the trim box.
    for (const char* trim : {"trimbox={23.5 23.5 207.756 484.133953}", "trimbox={23.5 23.5 207.756 484.133953}",
                             "trimbox={10 10 90 90}"}) {
        api->PDF_begin_page_ext(p, 232.440945, 507.401575, trim);
        api->PDF_end_page_ext(p, "");
    }
    api->PDF_end_document(p, "");
    expectQpdfCheckOk(out);

    nlohmann::json objects = qpdfObjects(out);
    // Filled through /Kids, because the JSON objects are sorted by key and not by page, while the
    // checks below need the pages in order.
    std::vector<nlohmann::json> pages;
    for (const auto& [name, o] : objects.items())
        if (o.contains("value") && o["value"].is_object() && o["value"].value("/Type", "") == "/Pages")
            for (const auto& kid : o["value"]["/Kids"])
                pages.push_back(objects["obj:" + kid.get<std::string>()]["value"]);
    ASSERT_EQ(pages.size(), 3u);
    // In qpdf's JSON a reference is a string such as "7 0 R", while a box written in place is an
    // array.
    for (const char* key : {"/MediaBox", "/TrimBox"})
        ASSERT_TRUE(pages[0][key].is_string()) << key << " is not one shared object: " << pages[0][key];
    // Equal references mean the very same object, not merely equal numbers.
    EXPECT_EQ(pages[1]["/MediaBox"], pages[0]["/MediaBox"]);
    EXPECT_EQ(pages[2]["/MediaBox"], pages[0]["/MediaBox"]);
    EXPECT_EQ(pages[1]["/TrimBox"], pages[0]["/TrimBox"]);
    // The parentheses are needed because the preprocessor would take the commas inside the braces
    // as separators of macro arguments.
    EXPECT_EQ(pages[2]["/TrimBox"], (nlohmann::json{10, 10, 90, 90}));

    const std::vector<double> trims[] = {{23.5, 23.5, 207.76, 484.13}, {23.5, 23.5, 207.76, 484.13}, {10, 10, 90, 90}};
    // pdfinfo counts pages from 1, the table from 0.
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        auto media = pdfinfoBox(out, "MediaBox", page), trim = pdfinfoBox(out, "TrimBox", page);
        ASSERT_EQ(media.size(), 4u);
        ASSERT_EQ(trim.size(), 4u);
        EXPECT_NEAR(media[3], 507.40, 0.01);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(trim[i], trims[page - 1][i], 0.01);
    }
    // The engine's own import reads them back the same way.
    int d = api->PDF_open_pdi_document(p, out.c_str(), 0, "");
    // pcos counts pages from 0, so this is the second page. It gives the full precision that
    // pdfinfo rounds to 484.13.
    EXPECT_DOUBLE_EQ(api->PDF_pcos_get_number(p, d, "pages[1]/TrimBox[3]"), 484.133953);
    EXPECT_DOUBLE_EQ(api->PDF_pcos_get_number(p, d, "pages[2]/TrimBox[3]"), 90);
    // The height has to follow the reference to the shared media box.
    EXPECT_DOUBLE_EQ(api->PDF_pcos_get_number(p, d, "pages[1]/height"), 507.401575);
    api->PDF_close_pdi_document(p, d);
}

TEST_F(DocumentTest, PageMustBeBalancedAndInScope)
{
    api->PDF_begin_document(p, "", 0, "");
    EXPECT_THROW(api->PDF_save(p), std::runtime_error); // drawing needs a page
    api->PDF_begin_page_ext(p, 100, 100, "");
    // A document cannot end while a page is open. The refusal leaves the page open, so drawing
    // goes on below.
    EXPECT_THROW(api->PDF_end_document(p, ""), std::runtime_error);
    api->PDF_save(p);
    // A save without its restore keeps the page from ending; once restored, the same call
    // succeeds.
    EXPECT_THROW(api->PDF_end_page_ext(p, ""), std::runtime_error);
    api->PDF_restore(p);
    // With no save left there is nothing to restore, and the page must still end normally after
    // this error.
    EXPECT_THROW(api->PDF_restore(p), std::runtime_error);
    api->PDF_end_page_ext(p, "");
    api->PDF_end_document(p, "");
}

} // namespace
