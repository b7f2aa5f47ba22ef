/*
 * Plays image, SVG, PDF and annotation tokens one at a time and compares the exact engine calls,
 * in order, with the expected ones. Each test builds a token map, plays it through the fixture and
 * reads the record back with calls(). Handles, caches and the page direction live in the
 * controller and engine for a whole test, so a second play in the same test can show what is
 * reused. The files named by the tokens are small dummies in a temporary folder that each test
 * creates and removes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "player_fixture.h"

namespace {

using namespace drawing_test;
namespace fs = std::filesystem;
using Calls = std::vector<std::string>;

// Adds real files to the recording fixture, because the players look for a file before they hand
// it to the engine and report it when it does not exist.
class PlacementPlayers : public DrawingPlayerTest {
protected:
    // The base set-up comes first, as it creates the engine and controller.
    void SetUp() override {
        DrawingPlayerTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "placement_XXXXXX").string();
        // mkdtemp replaces the six X characters in the string's own buffer, so the pattern must be
        // writable and holds the real folder name only after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        // The parent folder is created for each name because art/x.pdf lies one level deeper. One
        // letter of content is enough: the recording engine never has to decode it.
        for (const char* name : {"a.png", "b.svg", "art/x.pdf"}) {
            fs::create_directories((folder_ / name).parent_path());
            std::ofstream(folder_ / name) << "x";
        }
    }
    void TearDown() override {
        // The overload with an error code does not throw on a file system error, so the base class
        // still gets to tear down the controller and wrapper.
        std::error_code ec;
        fs::remove_all(folder_, ec);
        DrawingPlayerTest::TearDown();
    }
    std::string file(const std::string& name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

ValueMap token(const std::string& type, ValueMap fields, ValueList children = {}) {
    fields.set("type", type);
    if (!children.empty()) fields.set("children", std::move(children));
    return fields;
}

// The second play has no PDF_load_image: the handle is kept under the token's name in the images
// map and used again. Saving, moving and fitting are repeated each time, since they belong to the
// placement and not to the file.
TEST_F(PlacementPlayers, ImageLoadedOncePerNameAndPlacedInItsBox) {
    const ValueMap image = token("Image", {{"name", "logo"},
                                           {"filename", file("a.png")},
                                           {"x", 10},
                                           {"y", 20},
                                           {"width", 100},
                                           {"height", 50}});
    play(image);
    play(image);
    // Without options the player falls back to fitmethod=auto and names a matchbox after the
    // image. Numbers in the option list keep a decimal (100.0), while plain call arguments do not
    // (10).
    const std::string fit =
        "PDF_fit_image(0, 0, 0, \"fitmethod=auto matchbox={name={logo}} boxsize={100.0 50.0}\")";
    EXPECT_EQ(calls(),
              (Calls{"PDF_save()", "PDF_load_image(\"auto\", \"" + file("a.png") + "\", 0, \"\")",
                     "PDF_translate(10, 20)", "PDF_rotate(0)", "PDF_scale(1, 1)", fit,
                     "PDF_restore()", "PDF_save()", "PDF_translate(10, 20)", "PDF_rotate(0)",
                     "PDF_scale(1, 1)", fit, "PDF_restore()"}));
    EXPECT_EQ(data().images.at("logo"), 0);
}

// A border of 2 takes its thickness off each side. The origin goes from (10, 20) to (12, 22), or
// to (12, 18) when y runs downwards, and the box shrinks from 100 x 50 to 96 x 46. After the fit
// the origin is moved back by the same amounts, so that the border is drawn around the full box.
TEST_F(PlacementPlayers, ImageWithBorderIsInsetByItsSides) {
    for (const bool topdown : {false, true}) {
        // Clearing empties the record but does not restart the handle numbers. The image has no
        // name and is loaded again in the second round, so both its handle and that of the
        // graphics state go from 0 to 1.
        engine().clear();
        controller().topdown = topdown;
        play(token(
            "Image",
            {{"filename", file("a.png")},
             {"x", 10},
             {"y", 20},
             {"width", 100},
             {"height", 50},
             {"alpha", 0.5},
             {"options", "fitmethod=meet"}},
            {ValueMap{{"type", "Border"}, {"borderThickness", 2}, {"borderColor", "#000000"}}}));
        const Calls all = calls();
        // The first nine calls end with the step back to the outer corner; what follows belongs to
        // the border.
        const Calls placement(all.begin(), all.begin() + 9);
        const std::string handle = topdown ? "1" : "0";
        EXPECT_EQ(
            placement,
            (Calls{"PDF_save()", "PDF_load_image(\"auto\", \"" + file("a.png") + "\", 0, \"\")",
                   "PDF_create_gstate(\"opacityfill=0.5\")", "PDF_set_gstate(" + handle + ")",
                   topdown ? "PDF_translate(12, 18)" : "PDF_translate(12, 22)", "PDF_rotate(0)",
                   "PDF_scale(1, 1)",
                   "PDF_fit_image(" + handle + ", 0, 0, \"fitmethod=meet boxsize={96.0 46.0}\")",
                   topdown ? "PDF_translate(-2, 2)" : "PDF_translate(-2, -2)"}));
        // The border moves up by the image's height on top-down pages.
        EXPECT_EQ(all[12] == "PDF_translate(0, -50)", topdown) << all[12];
    }
}

// An SVG gets no PDF_scale call, and empty options stay empty: the list starts with a blank and
// holds only the box size. The second token uses the same file but has an empty name, so it is
// loaded again as handle 1.
TEST_F(PlacementPlayers, SvgPlacedWithItsOptionList) {
    play(token("Svg", {{"name", "bc"},
                       {"filename", file("b.svg")},
                       {"x", 53.858268},
                       {"y", 7},
                       {"width", 30},
                       {"height", 10},
                       {"options", ""}}));
    play(token("Svg", {{"name", ""},
                       {"filename", file("b.svg")},
                       {"x", 1},
                       {"y", 2},
                       {"width", 3},
                       {"height", 4},
                       {"alpha", 0.5},
                       {"rotate", 90},
                       {"options", "fitmethod=slice position={top center}"}}));
    EXPECT_EQ(
        calls(),
        (Calls{"PDF_save()", "PDF_load_graphics(\"auto\", \"" + file("b.svg") + "\", 0, \"\")",
               "PDF_translate(53.858268, 7)", "PDF_rotate(0)",
               "PDF_fit_graphics(0, 0, 0, \" boxsize={30.0 10.0}\")", "PDF_restore()", "PDF_save()",
               "PDF_load_graphics(\"auto\", \"" + file("b.svg") + "\", 0, \"\")",
               "PDF_create_gstate(\"opacityfill=0.5\")", "PDF_set_gstate(0)", "PDF_translate(1, 2)",
               "PDF_rotate(90)",
               "PDF_fit_graphics(1, 0, 0, \"fitmethod=slice position={top center} "
               "boxsize={3.0 4.0}\")",
               "PDF_restore()"}));
    // Only the graphic named "bc" is stored; the one with the empty name leaves no entry.
    EXPECT_EQ(data().graphics.size(), 1u);
}

// Both spellings, art/x.ai and art/x, lead to art/x.pdf, so the second play finds the document
// already open as handle 0 and opens just a page of it. Pages are opened and closed with each
// placement. A missing page number means page 1.
TEST_F(PlacementPlayers, PdfPageOpenedOncePerFile) {
    play(token("Pdf", {{"filename", file("art/x.ai")},
                       {"page", 2},
                       {"x", 5},
                       {"y", 6},
                       {"width", 200},
                       {"height", 100},
                       {"options", "fitmethod=meet"}}));
    // A boxsize in the options takes the place of the one made from width and height, which is why
    // a width of 0 does no harm here.
    play(token("Pdf", {{"filename", file("art/x")},
                       {"width", 0},
                       {"height", 100},
                       {"options", "boxsize={1 1}"},
                       {"pdiusebox", "trim"}}));
    const std::string path = file("art/x.pdf");
    EXPECT_EQ(
        calls(),
        (Calls{"PDF_save()", "PDF_translate(5, 6)", "PDF_rotate(0)", "PDF_scale(1, 1)",
               "PDF_open_pdi_document(\"" + path + "\", 0, \"inmemory=false errorpolicy=return\")",
               "PDF_open_pdi_page(0, 2, \"errorpolicy=return\")",
               "PDF_fit_pdi_page(0, 0, 0, \"boxsize={200.0 100.0} fitmethod=meet\")",
               "PDF_close_pdi_page(0)", "PDF_restore()", "PDF_save()", "PDF_translate(0, 0)",
               "PDF_rotate(0)", "PDF_scale(1, 1)",
               "PDF_open_pdi_page(0, 1, \"pdiusebox=trim errorpolicy=return\")",
               "PDF_fit_pdi_page(1, 0, 0, \"boxsize={1 1}\")", "PDF_close_pdi_page(1)",
               "PDF_restore()"}));
}

// Each problem reaches the controller's listeners first and the task's listeners second, with the
// same text. No exception leaves play, so the three tokens run one after the other.
TEST_F(PlacementPlayers, MissingFilesAreReportedAndPlayingGoesOn) {
    ErrorRecorder errors;
    controller().addControllerListener(errors);
    controller().addTaskListener(errors);
    play(token("Image", {{"filename", file("none.png")}},
               {ValueMap{{"type", "Border"}, {"borderThickness", 0}, {"borderColor", ""}}}));
    play(token("Pdf", {{"filename", file("art/none.ai")}}));
    // This file exists, but with no width the box is 0.0 x 5.0, which has no area and is reported
    // as an error of its own.
    play(token("Pdf", {{"filename", file("art/x.pdf")}, {"height", 5}}));
    EXPECT_EQ(errors.seen,
              (Calls{"controller File does not exist: " + file("none.png"),
                     "task File does not exist: " + file("none.png"),
                     "controller File does not exist: " + file("art/none.pdf"),
                     "task File does not exist: " + file("art/none.pdf"),
                     "controller Boxsize 0.0 x 5.0 results in empty box: " + file("art/x.pdf"),
                     "task Boxsize 0.0 x 5.0 results in empty box: " + file("art/x.pdf")}));
    const Calls all = calls();
    // The image's border still draws and its state is restored.
    EXPECT_EQ(std::count(all.begin(), all.end(), "PDF_save()"),
              std::count(all.begin(), all.end(), "PDF_restore()"));
}

// Coordinates may be expressions: "1+2" arrives as 3. A missing name is made up as annot_0,
// several text children are joined by a line feed, and a Popup takes neither contents nor title,
// even when the token has them.
TEST_F(PlacementPlayers, AnnotationsOfTextAndPopupKinds) {
    play(token("Annotation", {{"llx", 1}, {"lly", 2}, {"urx", "1+2"}, {"ury", 4}}));
    play(token("Annotation", {{"name", "n1"}, {"title", "T"}, {"options", "open=true"}},
               {cdata("first"), cdata("second")}));
    play(token("Annotation",
               {{"name", "pop1"}, {"title", "T"}, {"options", "o"}, {"annotationType", "Popup"}},
               {cdata("ignored")}));
    EXPECT_EQ(
        calls(),
        (Calls{
            "PDF_create_annotation(1, 2, 3, 4, \"Text\", \"contents={} name={annot_0} title={} \")",
            "PDF_create_annotation(0, 0, 0, 0, \"Text\", \"contents={first\nsecond} name={n1} "
            "title={T} open=true\")",
            "PDF_create_annotation(0, 0, 0, 0, \"Popup\", \"name={pop1} o\")"}));
    // An annotation type that is not handled throws out of play, unlike a missing file. The
    // failure line is reached only if nothing was thrown, and the catch also checks the wording.
    try {
        play(token("Annotation", {{"annotationType", "Link"}}));
        ADD_FAILURE() << "link annotation made";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unhandled annotation type AnnotationType.Link");
    }
}

}  // namespace
