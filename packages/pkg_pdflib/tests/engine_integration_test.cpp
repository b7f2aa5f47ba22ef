/*
 * Exercises the binding against the real engine library: page boxes are read from a generated PDF
 * and compared with another reader, and an engine error is checked for its message and for what
 * remains usable afterwards. The fixture points the loader at the build's bundle before a test
 * creates a wrapper, and skips the test when the library is absent. Generated files live in a
 * temporary folder that goes away with the test.
 */
#include <gtest/gtest.h>

#include "pdf_objects.h"
#include "script_player/player_test_support.h"
#include <pkg_pdflib/pdf_media_info.h>
#include <pkg_pdflib/pdflib_wrapper.h>
#include <pkg_pdflib/pdi_document.h>
#include <pkg_pdflib/pdi_page.h>
#include <pkg_pdflib/pdi_scope.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

// The binding over our real engine from the build's bundle, with fixtures
// made by qpdf and page boxes cross-checked with pdfinfo.
namespace {

using player_test::runCommand;

fs::path bundle() { return QV_BUNDLE_DIR; }

bool engineBuilt() {
    return fs::exists(bundle() /
                      "data/app_assets/packages/pkg_pdflib/bin/pdflib/linux/java_10_0_0/"
                      "libpdflib_java.so");
}


// A small PDF with one page per box, written with exact xref offsets.
void writePages(const fs::path& file,
                const std::vector<std::pair<std::string, std::string>>& boxes) {
    // Holds the page objects first; the two objects that must precede them are put in front once
    // the list of kids is complete.
    std::vector<std::string> objects;
    std::string kids;
    // Objects 1 and 2 are the catalog and the page tree, so pages start at 3. Three boxes give the
    // kids 3 0 R, 4 0 R and 5 0 R.
    const std::size_t first = 3;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        kids += std::to_string(first + i) + " 0 R ";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [" + boxes[i].first +
                          "] /TrimBox [" + boxes[i].second + "] >>");
    }
    // The page tree goes in front first and the catalog after it, which leaves the catalog as
    // object 1 and the tree as object 2. Swapping the two insertions would break the references
    // written into the objects.
    objects.insert(objects.begin(), "<< /Type /Pages /Kids [" + kids + "] /Count " +
                                        std::to_string(boxes.size()) + " >>");
    objects.insert(objects.begin(), "<< /Type /Catalog /Pages 2 0 R >>");
    const std::string pdf = pdfFromObjects(objects);
    std::ofstream(file, std::ios::binary) << pdf;
}

class RealEngine : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here also skips the test body, but TearDown still runs, with folder_ empty.
        if (!engineBuilt()) GTEST_SKIP() << "engine not built in " << bundle();
        // Drops loader state from an earlier test before the folder is set, so the search starts
        // from this bundle.
        PdflibLoader::resetForTesting();
        PdflibLoader::setExecutableDirForTesting(bundle());
        std::string pattern = (fs::temp_directory_path() / "pkg_pdflib_real_XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so pattern holds the real folder name
        // only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        PdflibLoader::resetForTesting();
        std::error_code ec;
        // The guard covers a skipped or failed SetUp. The error code overload keeps a failed
        // removal from throwing during teardown.
        if (!folder_.empty()) fs::remove_all(folder_, ec);
    }
    fs::path folder_;
};

TEST_F(RealEngine, MediaInfoReadsEachPagesTrimBox) {
    const fs::path generated = folder_ / "generated.pdf";
    const fs::path fixture = folder_ / "three pages.pdf";
    writePages(generated, {{"0 0 615 862", "10 10 605 852"},
                           {"0 0 862 615", "10 10 852 605"},
                           {"0 0 400 400", "0 0 400 400"}});
    int status = -1;
    // qpdf rewrites the handmade file as a new document. The blank in the target name makes the
    // quotes necessary and also tests such a path in the engine.
    runCommand("qpdf --empty --pages '" + generated.string() + "' -- '" + fixture.string() + "'", &status);
    ASSERT_EQ(status, 0);
    runCommand("qpdf --check '" + fixture.string() + "'", &status);
    ASSERT_EQ(status, 0);

    PdflibWrapper wrapper;
    const PdfMediaInfo info = PdfMediaInfo::fromFile(wrapper, fixture);
    // Stops the test on a wrong count, because the boxes are indexed below.
    ASSERT_EQ(info.trimBoxes.size(), 3u);

    // pdfinfo is the independent reader of the same boxes.
    const std::string boxes = runCommand("pdfinfo -box -f 1 -l 3 '" + fixture.string() + "'");
    const std::regex line(
        R"(Page\s+(\d+) TrimBox:\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+))");
    int seen = 0;
    for (std::sregex_iterator it(boxes.begin(), boxes.end(), line), end; it != end; ++it, ++seen) {
        // pdfinfo counts pages from 1, the vector from 0.
        const int page = std::stoi((*it)[1]) - 1;
        const double llx = std::stod((*it)[2]), lly = std::stod((*it)[3]);
        const double urx = std::stod((*it)[4]), ury = std::stod((*it)[5]);
        // pdfinfo prints two corners while TrimBox takes an origin and a size: 10 10 605 852
        // becomes 10, 10, 595, 842.
        EXPECT_EQ(info.trimBoxes[page], TrimBox(llx, lly, urx - llx, ury - lly)) << page;
    }
    EXPECT_EQ(seen, 3) << boxes;
    // The orientation follows from the trim size: 595 by 842 is portrait, 842 by 595 landscape,
    // and the square 400 by 400 is neither.
    EXPECT_EQ(info.pageOrientation(0), PageOrientation::portrait);
    EXPECT_EQ(info.pageOrientation(1), PageOrientation::landscape);
    EXPECT_EQ(info.pageOrientation(2), PageOrientation::unknown);

    // The media box and page count through the import model.
    PdiScope scope(wrapper);
    // The scope is opened before the document it hands out, and both are closed in the reverse
    // order.
    ASSERT_TRUE(scope.doOpen());
    PdiDocument document = scope.getDocument();
    ASSERT_TRUE(document.doOpen(fixture));
    EXPECT_EQ(document.getPageCount(), 3);
    // The page index starts at 0, so 1 is the second page, whose media box is 862 wide and 615
    // high.
    PdiPage second(document, 1);
    EXPECT_EQ(second.getMediaBox(), MediaBox(0, 0, 862, 615));
    EXPECT_EQ(second.getHeight(), 615);
    document.doClose();
    scope.doClose();
    wrapper.delete_();
}

TEST_F(RealEngine, EngineErrorsCarryTheEnginesMessage) {
    PdflibWrapper wrapper;
    EXPECT_EQ(wrapper.get_version(), "10.0.0");
    try {
        // Starting a page without a document is out of order for the engine, so it must raise an
        // error.
        wrapper.begin_page_ext(100, 100, "");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_FALSE(std::string(e.what()).empty());
        // The engine still reports the same message after the exception has been thrown.
        EXPECT_EQ(wrapper.get_errmsg(), e.what());
    }
    // Still usable after the error.
    EXPECT_EQ(wrapper.get_parameter("scope", 0), "object");
}

}  // namespace
