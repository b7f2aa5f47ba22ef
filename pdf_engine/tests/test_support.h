#pragma once

#include "engine_api.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace pdfe_test {

struct ToolResult {
    int exitCode = -1;
    std::string output; // stdout and stderr
};

// Runs a program without a shell and collects its output.
ToolResult runTool(const std::vector<std::string>& argv);

std::string readFile(const std::filesystem::path& path);

// A temporary folder removed at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Writes a PDF of the given object bodies (object 1 is the catalog), with a
// correct cross-reference table; `filler` (e.g. a long comment) goes before
// the objects. Answers the offset of each object.
std::vector<size_t> writePdf(const std::string& path, const std::vector<std::string>& objects,
                             const std::string& filler = "");
// The body of a stream object holding `data` as it is.
std::string streamObject(const std::string& dict, const std::string& data);

// qpdf --check passes.
void expectQpdfCheckOk(const std::string& pdf);

// "MediaBox: 0 0 300 200" style values from pdfinfo -box for page `page`.
std::vector<double> pdfinfoBox(const std::string& pdf, const std::string& box, int page = 1);
std::string pdfinfoField(const std::string& pdf, const std::string& field);

// Page content and objects in readable form (qpdf --qdf, no object streams).
std::string qdfText(const std::string& pdf);

// How often `what` occurs in `text`.
int occurrences(const std::string& text, const std::string& what);

// Every object of the file as qpdf's JSON gives it ("obj:N 0 R" -> {"value": ...}).
nlohmann::json qpdfObjects(const std::string& pdf);

// Words with their boxes from pdftotext -bbox, in PDF space (y up) of the first page.
struct Word {
    double x0, y0, x1, y1;
    std::string text;
};
std::vector<Word> words(const std::string& pdf, const TempDir& tmp);

// Message of the engine exception thrown by `f`, or "no error".
template <class F>
std::string thrownMessage(F&& f)
{
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

// Grey pixels of page `page` rendered at `dpi` (pdftoppm, PGM).
struct Raster {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
};
Raster render(const std::string& pdf, int page, int dpi, const TempDir& tmp);
// Share of pixels that differ by more than `tolerance` grey levels.
double rasterDifference(const Raster& a, const Raster& b, int tolerance);

// Fills the rectangle (llx, lly)-(urx, ury) with the current fill colour.
void fillRect(EngineApi& api, PDF* p, double llx, double lly, double urx, double ury);

// A picture that `draw` paints on a w x h page, rendered by pdftoppm at 72 dpi
// with `format` ("-png", "-jpeg", "-jpegcmyk"); answers the file's path.
std::string drawnRaster(EngineApi& api, const TempDir& tmp, const std::string& name, double w, double h,
                        const std::function<void(PDF*)>& draw, const std::string& format);

// Fixture: a loaded engine, one instance, a temporary folder.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Artwork with trim and bleed boxes, drawn by the engine: a page-filling
    // pattern so that any misplacement or cut-off bleed shows in a rendering.
    std::string makeArtwork(const std::string& name, int pages = 1, double width = 300, double height = 200,
                            double originX = 0, double originY = 0);
    // Copy of `pdf` whose pages carry /Rotate `degrees` (written as given, e.g. -90).
    std::string withRotate(const std::string& pdf, const std::string& name, int degrees);
    std::string withRotate(const std::string& pdf, const std::string& name, const std::string& degrees);

    std::unique_ptr<EngineApi> api;
    PDF* p = nullptr;
    TempDir tmp;
};

} // namespace pdfe_test
