// One script with every token type, played into the real engine of the bundle; the PDFs
// are checked with qpdf, pdftotext and the pixels pdftoppm renders.

#include <gtest/gtest.h>
#include <pkg_pdflib/generator/generator_runner.h>
#include <pkg_pdflib/pdflib_wrapper.h>
#include <pkg_pdflib_tokens/model_token_factory.h>
#include <pkg_pdflib_tokens/pdflib.h>

#include <array>
#include <fstream>
#include <set>

#include "script_player/player_test_support.h"

namespace {

using namespace player_test;

// Builds one token as the map the factories read: the type goes in beside the other fields, and
// nested tokens go under "children". The "children" key is left out when there are none, so code
// that walks the script must cope with its absence, as collect below does.
ValueMap t(const std::string& type, ValueMap fields, ValueList children = {}) {
    fields.set("type", type);
    if (!children.empty()) fields.set("children", std::move(children));
    return fields;
}

// Carries both plain text and markup: the same token type holds the XHTML of the frames, the rules
// of the stylesheet and the contents of the annotations.
ValueMap text(const std::string& value) { return t("CDATA", {{"text", value}}); }
ValueMap fill(const std::string& color) { return t("Fill", {{"color", color}}); }
// The weight of 2 holds for each stroke of this script, since no call passes another one.
ValueMap stroke(const std::string& color, double weight = 2) {
    return t("Stroke", {{"color", color}, {"weight", weight}});
}

// Compares channel by channel, with the limit itself still allowed: for an expected 127 anything
// from 87 to 167 passes. That leaves room for rendering and blending differences, yet still
// separates red (255, 0, 0) from the orange (255, 170, 0), whose green channels are 170 apart.
bool near(const std::array<int, 3>& pixel, std::array<int, 3> expected, int tolerance = 40) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(pixel[i] - expected[i]) > tolerance) return false;
    }
    return true;
}

// Adds nothing to RealEngineTest; it only gives the test its own suite name.
class FullScript : public RealEngineTest {};

// Runs in four steps that depend on each other: make the input files, build the script, play it,
// then check the written PDFs. The checks go from structure (qpdf, page count) over extracted text
// to rendered colours.
TEST_F(FullScript, EveryTokenTypePlaysIntoTheRealEngine) {
    const fs::path dir = folder.path();
    // One box gives one page, and the expected page count at the end relies on that. This file
    // serves as the placed PDF, the content of two template blocks, the merged document and the
    // source of the PNG.
    makeArtwork(dir / "art.pdf", {"0 0 40 40"});
    makeArtwork(dir / "master.pdf", {"0 0 595 842"});
    // With -singlefile pdftoppm adds no page number to the name, so the prefix "pic" becomes
    // exactly pic.png. The assertion after it stops the test if the tool wrote nothing, since
    // later tokens load that picture.
    runCommand("pdftoppm -png -r 72 -singlefile " + quoted(dir / "art.pdf") + " " +
               quoted(dir / "pic"));
    ASSERT_TRUE(fs::exists(dir / "pic.png"));
    // The square is one flat colour, #00aa00 or (0, 170, 0), so a probe anywhere inside a placed
    // copy can expect that value, or its blend with white when the copy is half opaque.
    writeFile(dir / "pic.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
              "<rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" fill=\"#00aa00\"/></svg>");
    const std::string tplFile = (dir / "template.pdf").string();
    const std::string allFile = (dir / "all.pdf").string();
    // Shared by both documents. The names given here are how the rest of the script refers to the
    // fonts: the block layout asks for ArialRegular.
    const ValueMap fonts =
        t("Fonts", {},
          {t("Loadfont", {{"name", "ArialRegular"}, {"filename", "Arial.ttf"}}),
           t("Loadfont", {{"name", "ArialBold"}, {"filename", "Arial Bold.ttf"}})});

    // A template with block definitions, and its layout aids drawn on it.
    const ValueMap templateDocument =
        t("Document", {{"filename", tplFile}},
          {fonts,
           t("Page", {{"width", 300}, {"height", 300}, {"options", "topdown=false"}},
             {t("Blocks",
                {{"showlayout", true}, {"showpageboxes", true}, {"fontname", "ArialRegular"}},
                {t("Textblock",
                   {{"name", "txt_field"}, {"llx", 20}, {"lly", 200}, {"urx", 280}, {"ury", 260}}),
                 t("Imageblock",
                   {{"name", "img"}, {"llx", 20}, {"lly", 110}, {"urx", 140}, {"ury", 190}}),
                 t("Pdfblock",
                   {{"name", "art_0"}, {"llx", 160}, {"lly", 110}, {"urx", 280}, {"ury", 190}}),
                 t("Infoblock",
                   {{"name", "info"}, {"llx", 20}, {"lly", 20}, {"urx", 140}, {"ury", 60}})})})});

    // The main page. With topdown=false y grows upwards from the lower edge, and the probes at the
    // end use these same coordinates. Moving or recolouring a token here means adjusting its
    // probe. The shapes, frames and placed files are spread out so that the probed spots are not
    // covered by a neighbour.
    const ValueMap page = t(
        "Page", {{"width", 595}, {"height", 842}, {"options", "topdown=false"}, {"master", "m"}},
        {t("Rectangle", {{"llx", 50}, {"lly", 700}, {"urx", 250}, {"ury", 800}},
           {fill("#FF0000"), stroke("#000000")}),
         t("Line", {{"llx", 50}, {"lly", 690}, {"urx", 545}, {"ury", 690}},
           {stroke("cmyk(0,0,0,1)")}),
         t("Circle", {{"x", 400}, {"y", 750}, {"radius", 40}}, {fill("Gold")}),
         t("Ellipse", {{"x", 500}, {"y", 750}, {"radiusx", 30}, {"radiusy", 20}},
           {fill("cmyk(0,1,0,0)")}),
         t("Arc",
           {{"x", 300},
            {"y", 600},
            {"radius", 40},
            {"startAngle", 0},
            {"endAngle", 180},
            {"closed", true}},
           {stroke("#0000FF")}),
         t("Polygon", {{"points", "50,500 100,550 150,500"}}, {fill("#0000FF")}),
         t("Polyline", {{"points", "200,500 250,550 300,500"}}, {stroke("#FF00FF")}),
         t("Shape", {{"points", ValueList{350, 500, 400, 550, 450, 500}}}, {fill("#00FFFF")}),
         t("Triangle", {{"x", 470}, {"y", 500}, {"x2", 545}, {"y2", 500}, {"x3", 507}, {"y3", 550}},
           {fill("#888888")}),
         t("Strokefillcontext", {},
           // A path object can only be drawn while no path is open: before the outlines.
           {fill("#FFAA00"),
            t("Path", {{"path", "M 160 430 L 200 430 L 180 460 Z"}, {"options", "fill"}}),
            t("Rectangle", {{"llx", 50}, {"lly", 440}, {"urx", 90}, {"ury", 480}}),
            t("Circle", {{"x", 120}, {"y", 460}, {"radius", 20}})}),
         t("Save", {},
           {t("Translate", {{"tx", 250}, {"ty", 440}}), t("Rotate", {{"angle", 10}}),
            t("Scale", {{"sx", 1}, {"sy", 1}}), t("Skew", {{"sx", 0}, {"sy", 0}}),
            t("Rectangle", {{"llx", 0}, {"lly", 0}, {"urx", 40}, {"ury", 30}}, {fill("#00AA00")})}),
         t("Textframe",
           {{"name", "TF"},
            {"x", 50},
            {"y", 300},
            {"width", 250},
            {"height", 120},
            {"options", "fitmethod=auto"}},
           {t("Border", {{"borderThickness", 4}, {"borderColor", "#FF0000"}}),
            text("<p>Hello <b>world</b> &amp; friends</p>")}),
         t("Textflow",
           {{"name", "FL"},
            {"llx", 320},
            {"lly", 300},
            {"urx", 545},
            {"ury", 420},
            {"rotate", 0},
            {"flowtype", "xhtml"},
            {"options", ""}},
           {text("<p>Flowing text</p>")}),
         t("Image",
           {{"name", "pic"},
            {"filename", (dir / "pic.png").string()},
            {"x", 50},
            {"y", 100},
            {"width", 100},
            {"height", 100}},
           {t("Border", {{"borderThickness", 2}, {"borderColor", "#000000"}})}),
         t("Svg", {{"name", "svg"},
                   {"filename", (dir / "pic.svg").string()},
                   {"x", 200},
                   {"y", 100},
                   {"width", 100},
                   {"height", 100},
                   {"options", ""}}),
         t("Pdf", {{"filename", (dir / "art.pdf").string()},
                   {"x", 350},
                   {"y", 100},
                   {"width", 100},
                   {"height", 100}}),
         t("Annotation",
           {{"llx", 500}, {"lly", 100}, {"urx", 540}, {"ury", 140}, {"title", "Note"}},
           {text("An annotation")}),
         // Last: a named graphics state stays in force for every token after it.
         t("Layer", {{"name", "L1"}},
           {t("Graphicsstate", {{"name", "half"}},
              {t("Svg", {{"name", "svg"},
                         {"filename", (dir / "pic.svg").string()},
                         {"x", 400},
                         {"y", 440},
                         {"width", 145},
                         {"height", 40},
                         {"options", "fitmethod=entire"}})})})});

    // Fills the blocks that the first document defines. The names txt_field, img and art_0 must
    // match those definitions, and "tpl" must match the name given to Loadtemplate. Two tokens
    // address art_0, because Templatepdf and Templateblock are separate types and both have to be
    // played.
    const ValueMap templatePage =
        t("Page",
          {{"width", 300}, {"height", 300}, {"options", "topdown=false"}, {"template", "tpl"}},
          {t("Templatepage", {}),
           t("Templatetext",
             {{"templateName", "tpl"},
              {"name", "txt_field"},
              {"options", "fitmethod=auto verticalalign=bottom"}},
             {text("<p>Template text</p>")}),
           t("Templateimage", {{"name", "img"}, {"filename", (dir / "pic.png").string()}}),
           t("Templatepdf", {{"name", "art_0"}, {"filename", (dir / "art.pdf").string()}}),
           t("Templateblock", {{"name", "art_0"}, {"filename", (dir / "art.pdf").string()}})});

    // The resources stand before the pages because the pages refer to them by name: Gold colours
    // the circle, "half" and "L1" wrap the last SVG, "m" is the master of the first page and "tpl"
    // the template of the second.
    const ValueMap allDocument = t(
        "Document", {{"filename", allFile}},
        {t("Colors", {},
           {t("Makespotcolor",
              {{"name", "Gold"}, {"c", "0"}, {"m", "0.2"}, {"y", "1"}, {"k", "0"}})}),
         fonts,
         t("Graphicsstates", {},
           {t("Makegraphicsstate", {{"name", "half"}, {"options", "opacityfill=0.5"}})}),
         t("Layers", {}, {t("Makelayer", {{"name", "L1"}})}),
         t("Masterpages", {},
           {t("Loadmasterpage", {{"name", "m"}, {"filename", (dir / "master.pdf").string()}})}),
         t("Templates", {}, {t("Loadtemplate", {{"name", "tpl"}, {"filename", tplFile}})}),
         t("Stylesheet", {}, {text("p {fontname=Arial fontsize=14 encoding=unicode}")}), page,
         templatePage,
         t("Mergepdf", {{"filename", (dir / "art.pdf").string()}, {"allpages", true}},
           {t("Annotation", {{"llx", 1}, {"lly", 1}, {"urx", 9}, {"ury", 9}}, {text("merged")})})});

    // The order of the two documents matters: the second one loads template.pdf from disk, and
    // that file is the output of the first.
    const ValueMap script =
        t("Pdflib", {{"basepath", dir.string()}}, {templateDocument, allDocument});
    std::set<TokenType> types;
    // Held in a std::function because the lambda calls itself by name to go down into the
    // children. It captures by reference, so all levels add to the same set, and a token without
    // children ends the descent when find gives null.
    const std::function<void(const ValueMap&)> collect = [&](const ValueMap& map) {
        types.insert(tokenTypeOf(map));
        if (const MapValue* children = map.find("children")) {
            for (const MapValue& child : children->asList()) collect(child.asMap());
        }
    };
    collect(script);
    // Counts distinct types, not tokens: the many Rectangle tokens add one. The number is written
    // out by hand, so a new token type needs both a token in the script and a higher number here.
    EXPECT_EQ(types.size(), 55u) << "the script must use every token type";

    ModelTokenFactory models;
    std::shared_ptr<tokens::Pdflib> root;
    {
        // The factory scope has to be open while fromJson runs, since the nested tokens are built
        // through the factory in force. The model tree itself lives on in root after the block.
        IToken::FactoryScope scope(models);
        root = std::dynamic_pointer_cast<tokens::Pdflib>(models.fromJson(script));
    }
    ASSERT_NE(root, nullptr);
    // Validates the whole tree before the engine starts, so a malformed script shows up here and
    // not in the middle of a document.
    root->doValidate();
    {
        // The inner block ends the wrapper's life before the PDFs are opened by the tools below.
        PdflibWrapper wrapper;
        runner.run(wrapper, *root);
    }
    // An error during playing need not throw: it can arrive as an event. Each event text is
    // searched, and the message shows the one that failed.
    for (const std::string& event : runner.events) {
        EXPECT_EQ(event.find("Error"), std::string::npos) << event;
    }

    for (const std::string& file : {tplFile, allFile}) {
        std::string output;
        // The tool's output is collected so that a failure shows what qpdf complained about, not
        // just which file failed.
        EXPECT_TRUE(qpdfCheckPasses(file, &output)) << file << "\n" << output;
    }
    // One page from the main Page token, one from the template page and one merged from the
    // single-page art.pdf: 1 + 1 + 1 = 3.
    EXPECT_EQ(pdfPageCount(allFile), 3);

    // The final "-" sends the text to standard output, where runCommand picks it up. The expected
    // words show that markup was interpreted: the bold tags are gone and &amp; has become a plain
    // ampersand.
    const std::string words = runCommand("pdftotext -layout " + quoted(fs::path(allFile)) + " -");
    for (const char* expected : {"Hello world & friends", "Flowing text", "Template text"}) {
        EXPECT_NE(words.find(expected), std::string::npos) << expected << " in\n" << words;
    }
    // pdftotext reads page content, so finding the block names here proves that showlayout drew
    // them on the page. Block definitions alone would not give any text.
    const std::string layout = runCommand("pdftotext " + quoted(fs::path(tplFile)) + " -");
    for (const char* expected : {"txt_field", "img", "art_0", "info"}) {
        EXPECT_NE(layout.find(expected), std::string::npos) << expected << " in\n" << layout;
    }

    // Only page 1 is rendered, so the probes cover the main page. The template page and the merged
    // page are checked by text, structure and page count.
    const Raster raster(allFile, 1, 36);
    ASSERT_TRUE(raster.valid());
    struct Probe {
        const char* what;
        double x, y;
        std::array<int, 3> rgb;
    };
    // The points sit well inside flat areas, away from edges. The three blue squares are each
    // probed 20 units in from the corner: the image at 50 + 2 for its border + 20 = 72. The frame
    // border is 4 wide from x = 50, so 52 is its middle. Half-opaque green on white gives (0 +
    // 255) / 2 = 127 and (170 + 255) / 2 = 212.
    for (const Probe& p : std::vector<Probe>{
             {"filled rectangle", 150, 750, {255, 0, 0}},
             {"polygon", 100, 510, {0, 0, 255}},
             {"shape", 400, 510, {0, 255, 255}},
             {"stroke-fill context", 70, 460, {255, 170, 0}},
             {"svg", 250, 150, {0, 170, 0}},
             {"image square", 72, 122, {0, 0, 255}},
             {"placed pdf square", 370, 120, {0, 0, 255}},
             {"master page square", 20, 20, {0, 0, 255}},
             {"frame border", 52, 360, {255, 0, 0}},
             {"svg in the half-opaque graphics state", 470, 460, {127, 212, 127}},
             {"white paper", 560, 250, {255, 255, 255}},
         }) {
        EXPECT_TRUE(near(raster.at(p.x, p.y), p.rgb))
            << p.what << ": " << show(raster.at(p.x, p.y));
    }
}

}  // namespace
