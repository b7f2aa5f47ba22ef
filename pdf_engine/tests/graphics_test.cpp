#include "test_support.h"

#include <regex>

using namespace pdfe_test;

namespace {

class GraphicsTest : public EngineTest {
protected:
    // Opens a one-page document; finish() writes it and answers its path.
    void begin(double w = 200, double h = 100, const char* pageOpts = "")
    {
        out_ = tmp.file("g.pdf");
        api->PDF_begin_document(p, out_.c_str(), 0, "");
        api->PDF_begin_page_ext(p, w, h, pageOpts);
    }
    std::string finish()
    {
        api->PDF_end_page_ext(p, "");
        api->PDF_end_document(p, "");
        expectQpdfCheckOk(out_);
        return out_;
    }
    void rect(double x0, double y0, double x1, double y1)
    {
        api->PDF_moveto(p, x0, y0);
        api->PDF_lineto(p, x0, y1);
        api->PDF_lineto(p, x1, y1);
        api->PDF_lineto(p, x1, y0);
        api->PDF_closepath(p);
    }
    std::string out_;
};

TEST_F(GraphicsTest, CmykRectangleKeepsTheGivenValues)
{
    begin();
    api->PDF_setcolor(p, "fill", "cmyk", 0.0, 0.55, 1.0, 0.0);
    api->PDF_setcolor(p, "stroke", "cmyk", 1, 0, 1, 0);
    rect(15.590551, 69.133858, 115.433071, 92.377953);
    api->PDF_fill_stroke(p);
    std::string qdf = qdfText(finish());
    EXPECT_NE(qdf.find("0 0.55 1 0 k\n"), std::string::npos) << qdf;
    EXPECT_NE(qdf.find("1 0 1 0 K\n"), std::string::npos);
    EXPECT_NE(qdf.find("15.590551 69.133858 m\n15.590551 92.377953 l\n115.433071 92.377953 l\n"), std::string::npos);
    EXPECT_NE(qdf.find("h\nB\n"), std::string::npos);
}

// A filled or clipping path of rectangles goes as "re", each turning as it was
// drawn: a rectangle drawn the other way round inside another stays a hole.
// A stroked one keeps its corners in order, where a dash would start.
TEST_F(GraphicsTest, FilledRectanglesAreWrittenAsReAndKeepTheirTurn)
{
    begin();
    rect(10, 10, 190, 90); // up first: clockwise
    api->PDF_moveto(p, 50, 30); // along first: counter-clockwise
    api->PDF_lineto(p, 150, 30);
    api->PDF_lineto(p, 150, 70);
    api->PDF_lineto(p, 50, 70);
    api->PDF_closepath(p);
    api->PDF_fill(p);
    api->PDF_setlinewidth(p, 2);
    rect(5, 5, 195, 95);
    api->PDF_stroke(p);
    std::string pdf = finish();
    std::string qdf = qdfText(pdf);
    EXPECT_NE(qdf.find("190 10 -180 80 re\n50 30 100 40 re\nf\n"), std::string::npos) << qdf;
    EXPECT_NE(qdf.find("5 5 m\n5 95 l\n195 95 l\n195 5 l\nh\nS\n"), std::string::npos) << qdf;
    Raster r = render(pdf, 1, 72, tmp);
    auto grey = [&](int x, int y) { return r.pixels[static_cast<size_t>((r.height - 1 - y) * r.width + x)]; };
    EXPECT_LT(grey(30, 50), 64);   // the ring
    EXPECT_GT(grey(100, 50), 192); // the hole
}

// A save/restore pair that ends where the pair around it ends is left out: the
// outer restore undoes its changes as well.
TEST_F(GraphicsTest, NestedSavesEndingTogetherAreOnePair)
{
    begin();
    api->PDF_save(p); // an SVG placement: translate, then the engine's own q ... Q
    api->PDF_translate(p, 10, 20);
    api->PDF_save(p);
    api->PDF_save(p);
    api->PDF_setcolor(p, "fill", "rgb", 1, 0, 0, 0);
    rect(0, 0, 20, 20);
    api->PDF_fill(p);
    api->PDF_restore(p);
    api->PDF_restore(p);
    api->PDF_restore(p);
    api->PDF_save(p); // something between the inner and the outer restore keeps both
    api->PDF_save(p);
    api->PDF_setlinewidth(p, 3);
    api->PDF_restore(p);
    api->PDF_translate(p, 50, 0);
    rect(0, 0, 20, 20);
    api->PDF_fill(p);
    api->PDF_restore(p);
    rect(100, 0, 120, 20); // in the page's black: the red did not outlive its pair
    api->PDF_fill(p);
    std::string pdf = finish();
    std::smatch m;
    std::string qdf = qdfText(pdf);
    ASSERT_TRUE(std::regex_search(qdf, m, std::regex(R"(Contents for page 1\n[^]*?stream\n([^]*?)endstream)")));
    EXPECT_EQ(m[1].str(), "q\n1 0 0 1 10 20 cm\n1 0 0 rg\n20 0 -20 20 re\nf\nQ\n"
                          "q\nq\n3 w\nQ\n1 0 0 1 50 0 cm\n20 0 -20 20 re\nf\nQ\n"
                          "120 0 -20 20 re\nf\n");
    Raster r = render(pdf, 1, 72, tmp);
    auto rgbless = [&](int x, int y) { return r.pixels[static_cast<size_t>((r.height - 1 - y) * r.width + x)]; };
    EXPECT_GT(rgbless(20, 30), 40);  // red, as grey
    EXPECT_LT(rgbless(110, 10), 20); // black
}

TEST_F(GraphicsTest, StateOperatorsAndSharedGraphicsStates)
{
    begin();
    api->PDF_set_graphics_option(p, "linecap=1");
    api->PDF_set_graphics_option(p, "linejoin=2 miterlimit=4.0");
    api->PDF_set_graphics_option(p, "dasharray={3 2}");
    api->PDF_translate(p, 10, 20);
    api->PDF_rotate(p, 90);
    api->PDF_scale(p, 2, 0.5);
    api->PDF_rotate(p, 0); // no operator for the identity
    int a = api->PDF_create_gstate(p, "opacityfill=0.5");
    int b = api->PDF_create_gstate(p, "opacityfill=0.5");
    int c = api->PDF_create_gstate(p, "opacitystroke=0.25");
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    api->PDF_set_gstate(p, a);
    api->PDF_set_gstate(p, b);
    api->PDF_set_gstate(p, c);
    EXPECT_THROW(api->PDF_set_graphics_option(p, "linecap=7"), std::runtime_error);
    EXPECT_THROW(api->PDF_set_graphics_option(p, "linewidht=1"), std::runtime_error);
    EXPECT_THROW(api->PDF_create_gstate(p, "opacityfill=1.5"), std::runtime_error);
    EXPECT_THROW(api->PDF_set_gstate(p, 99), std::runtime_error);
    std::string qdf = qdfText(finish());
    for (const char* op : {"1 J\n", "2 j\n", "4 M\n", "[3 2] 0 d\n", "1 0 0 1 10 20 cm\n", "0 1 -1 0 0 0 cm\n",
                           "2 0 0 0.5 0 0 cm\n", "/GS0 gs\n", "/GS1 gs\n"})
        EXPECT_NE(qdf.find(op), std::string::npos) << op;
    EXPECT_EQ(occurrences(qdf, "1 0 0 1 0 0 cm"), 0);
    EXPECT_EQ(occurrences(qdf, "/Type /ExtGState"), 2); // the two 0.5 states are one object
    EXPECT_NE(qdf.find("/ca 0.5"), std::string::npos);
    EXPECT_NE(qdf.find("/CA 0.25"), std::string::npos);
}

// An operator that sets what is in force already is left out: the page starts
// from the default state, and Q brings back what q saved.
TEST_F(GraphicsTest, OperatorsSettingWhatIsInForceAreLeftOut)
{
    begin();
    auto rule = [&](double y) { // as the label builder draws its rules
        api->PDF_save(p);
        api->PDF_set_graphics_option(p, "linecap=0");
        api->PDF_set_graphics_option(p, "linejoin=0");
        api->PDF_setlinewidth(p, 1.0);
        api->PDF_set_gstate(p, api->PDF_create_gstate(p, "opacitystroke=1.0"));
        api->PDF_setcolor(p, "stroke", "cmyk", 0, 0, 0, 1);
        api->PDF_set_graphics_option(p, "linecap=0");
        api->PDF_set_graphics_option(p, "linejoin=0");
        api->PDF_set_graphics_option(p, "miterlimit=4.0");
        api->PDF_moveto(p, 15, y);
        api->PDF_lineto(p, 216, y);
        api->PDF_stroke(p);
        api->PDF_restore(p);
    };
    rule(10);
    rule(20);
    api->PDF_setcolor(p, "fill", "gray", 0, 0, 0, 0); // the default black
    api->PDF_set_graphics_option(p, "dasharray={0 0}");
    api->PDF_save(p);
    api->PDF_set_gstate(p, api->PDF_create_gstate(p, "opacityfill=0.5"));
    api->PDF_setcolor(p, "fill", "rgb", 1, 0, 0, 0);
    api->PDF_save(p);
    api->PDF_set_gstate(p, api->PDF_create_gstate(p, "opacityfill=0.5"));
    api->PDF_setcolor(p, "fillstroke", "rgb", 1, 0, 0, 0);
    api->PDF_setlinewidth(p, 2);
    api->PDF_restore(p);
    api->PDF_setlinewidth(p, 2);
    api->PDF_restore(p);
    api->PDF_setcolor(p, "fill", "rgb", 1, 0, 0, 0);
    std::string qdf = qdfText(finish());
    std::smatch m;
    ASSERT_TRUE(std::regex_search(qdf, m, std::regex(R"(Contents for page 1\n[^]*?stream\n([^]*?)endstream)")));
    EXPECT_EQ(m[1].str(), "q\n0 0 0 1 K\n4 M\n15 10 m\n216 10 l\nS\nQ\n"
                          "q\n0 0 0 1 K\n4 M\n15 20 m\n216 20 l\nS\nQ\n"
                          "q\n/GS0 gs\n1 0 0 rg\nq\n1 0 0 RG\n2 w\nQ\n2 w\nQ\n1 0 0 rg\n");
}

TEST_F(GraphicsTest, PagesNamingTheSameResourcesShareOneDictionary)
{
    begin();
    int half = api->PDF_create_gstate(p, "opacityfill=0.5");
    int full = api->PDF_create_gstate(p, "opacityfill=1.0");
    api->PDF_set_gstate(p, half);
    for (int gstate : {half, full}) {
        api->PDF_end_page_ext(p, "");
        api->PDF_begin_page_ext(p, 200, 100, "");
        api->PDF_set_gstate(p, gstate);
    }
    std::vector<std::string> resources; // in page order
    nlohmann::json objects = qpdfObjects(finish());
    nlohmann::json kids;
    for (const auto& [name, o] : objects.items())
        if (o.contains("value") && o["value"].is_object() && o["value"].value("/Type", "") == "/Pages")
            kids = o["value"]["/Kids"];
    for (const auto& kid : kids) {
        const nlohmann::json& named = objects["obj:" + kid.get<std::string>()]["value"]["/Resources"];
        resources.push_back(named.is_string() ? named.get<std::string>() : "direct " + named.dump());
    }
    ASSERT_EQ(resources.size(), 3u);
    EXPECT_TRUE(resources[0].ends_with(" R")) << resources[0];
    EXPECT_EQ(resources[0], resources[1]);
    EXPECT_NE(resources[1], resources[2]);
}

TEST_F(GraphicsTest, SpotColourIsASeparationOfTheCurrentFill)
{
    out_ = tmp.file("g.pdf");
    api->PDF_begin_document(p, out_.c_str(), 0, "");
    api->PDF_setcolor(p, "fill", "cmyk", 0, 0, 0, 0.4); // document scope: alternate for the spot colour
    int silver = api->PDF_makespotcolor(p, "Silver", 0);
    EXPECT_EQ(api->PDF_makespotcolor(p, "Silver", 0), silver);
    EXPECT_THROW(api->PDF_makespotcolor(p, "", 0), std::runtime_error);
    api->PDF_begin_page_ext(p, 100, 100, "");
    api->PDF_setcolor(p, "fill", "spot", silver, 0.5, 0, 0);
    rect(10, 10, 50, 50);
    api->PDF_fill(p);
    // A spot colour made while a spot fill is current takes its tinted alternate.
    int gold = api->PDF_makespotcolor(p, "Gold Metallic", 0);
    EXPECT_NE(gold, silver);
    api->PDF_setcolor(p, "stroke", "spot", gold, 1, 0, 0);
    rect(60, 60, 90, 90);
    api->PDF_stroke(p);
    EXPECT_THROW(api->PDF_setcolor(p, "fill", "spot", 7, 1, 0, 0), std::runtime_error);
    EXPECT_THROW(api->PDF_setcolor(p, "fill", "lab", 0, 0, 0, 0), std::runtime_error);
    EXPECT_THROW(api->PDF_setcolor(p, "fill", "rgb", 1.5, 0, 0, 0), std::runtime_error);
    std::string qdf = qdfText(finish());
    EXPECT_TRUE(std::regex_search(qdf, std::regex(R"(/Separation\s+/Silver\s+/DeviceCMYK)")));
    EXPECT_TRUE(std::regex_search(qdf, std::regex(R"(/C1 \[\s*0\s+0\s+0\s+0.4\s*\])")));
    EXPECT_NE(qdf.find("/CS0 cs\n0.5 scn\n"), std::string::npos);
    EXPECT_TRUE(std::regex_search(qdf, std::regex(R"(/Separation\s+/Gold#20Metallic\s+/DeviceCMYK)")));
    EXPECT_TRUE(std::regex_search(qdf, std::regex(R"(/C1 \[\s*0\s+0\s+0\s+0.2\s*\])")));
}

// A line drawn after a closed rectangle starts at the rectangle's first
// corner; "re" may start at another, so such a rectangle keeps its segments.
TEST_F(GraphicsTest, RectangleFollowedByALineKeepsItsStart)
{
    begin(100, 100);
    api->PDF_setcolor(p, "fill", "gray", 0, 0, 0, 0);
    rect(10, 10, 40, 40); // up first: as "re" it would start at (40, 10)
    api->PDF_lineto(p, 10, 90);
    api->PDF_lineto(p, 30, 90);
    api->PDF_fill(p);
    std::string pdf = finish();
    EXPECT_NE(qdfText(pdf).find("10 10 m\n10 40 l\n40 40 l\n40 10 l\nh\n10 90 l\n30 90 l\nf\n"), std::string::npos);
    Raster r = render(pdf, 1, 72, tmp);
    ASSERT_EQ(r.width, 100);
    auto at = [&](int x, int y) { return int(r.pixels[size_t((99 - y) * 100 + x)]); };
    EXPECT_LT(at(25, 25), 50);  // the rectangle
    EXPECT_LT(at(15, 70), 50);  // the triangle from (10, 10)
    EXPECT_GT(at(30, 70), 200); // where one from (40, 10) would be
}

TEST_F(GraphicsTest, ShapesRenderWhereTheyWereDrawn)
{
    // 100 x 100 pt at 72 dpi: one pixel per point, y flipped in the raster.
    begin(100, 100);
    api->PDF_setcolor(p, "fill", "gray", 0, 0, 0, 0);
    api->PDF_circle(p, 25, 75, 15); // top left
    api->PDF_fill(p);
    api->PDF_arc(p, 75, 75, 15, 0, 180); // top right: upper half disc
    api->PDF_closepath(p);
    api->PDF_fill(p);
    int path = api->PDF_add_path_point(p, -1, 0, 0, "addpath", "svgpath={M 0 0 h 20 v 20 h -20} close");
    api->PDF_draw_path(p, path, 65, 15, "fill"); // bottom right square
    api->PDF_delete_path(p, path);
    EXPECT_THROW(api->PDF_draw_path(p, path, 0, 0, "fill"), std::runtime_error);
    int ell = api->PDF_add_path_point(p, -1, 10, 25, "ellipse", "radius={15 8}"); // leftmost point (10,25)
    api->PDF_draw_path(p, ell, 0, 0, "fill stroke");
    api->PDF_arcn(p, 50, 50, 8, 0, 180); // centre: lower half disc (clockwise)
    api->PDF_closepath(p);
    api->PDF_fill(p);
    int half = api->PDF_add_path_point(p, -1, 0, 0, "addpath", "svgpath={M 0 0 a 10 10 0 0 1 20 0 z}");
    api->PDF_draw_path(p, half, 30, 10, "fill"); // disc centre (40,10), the half below
    api->PDF_fill(p);   // no path: nothing happens
    api->PDF_stroke(p); // likewise
    EXPECT_THROW(api->PDF_lineto(p, 1, 1), std::runtime_error);
    EXPECT_THROW(api->PDF_add_path_point(p, -1, 0, 0, "addpath", "svgpath={Q 1}"), std::runtime_error);
    EXPECT_THROW(api->PDF_add_path_point(p, -1, 0, 0, "spiral", ""), std::runtime_error);
    Raster r = render(finish(), 1, 72, tmp);
    ASSERT_EQ(r.width, 100);
    auto at = [&](int x, int y) { return int(r.pixels[size_t((99 - y) * 100 + x)]); };
    EXPECT_LT(at(25, 75), 50);  // circle centre
    EXPECT_GT(at(25, 92), 200); // above the circle
    EXPECT_LT(at(75, 80), 50);  // upper half of the arc disc
    EXPECT_GT(at(75, 70), 200); // lower half stays empty
    EXPECT_LT(at(75, 25), 50);  // square from SVG path data
    EXPECT_GT(at(60, 25), 200);
    EXPECT_LT(at(50, 45), 50); // arcn
    EXPECT_GT(at(50, 55), 200);
    EXPECT_LT(at(40, 4), 50); // SVG arc
    EXPECT_GT(at(40, 16), 200);
    EXPECT_LT(at(25, 25), 50); // ellipse centre (25,25)
    EXPECT_GT(at(25, 36), 200);
}

// A path object drawn with neither fill nor stroke joins the current path, which
// one painting operator then paints with the rest.
TEST_F(GraphicsTest, PathObjectWithoutPaintJoinsTheCurrentPath)
{
    begin(100, 100);
    api->PDF_setcolor(p, "fill", "gray", 0, 0, 0, 0);
    rect(10, 10, 20, 20);
    int path = api->PDF_add_path_point(p, -1, 0, 0, "addpath", "svgpath={M 0 0 h 20 v 20 h -20} close");
    api->PDF_draw_path(p, path, 60, 60, "fill=false stroke=false");
    api->PDF_delete_path(p, path);
    EXPECT_EQ(api->PDF_get_option(p, "scope", ""), 3); // still building the path
    api->PDF_fill(p);
    std::string pdf = finish();
    std::string qdf = qdfText(pdf);
    // Both outlines, one fill, no stroke of its own.
    EXPECT_NE(qdf.find("60 60 20 20 re\nf\n"), std::string::npos) << qdf;
    EXPECT_EQ(qdf.find("\nS\n"), std::string::npos) << qdf;
    Raster r = render(pdf, 1, 72, tmp);
    ASSERT_EQ(r.width, 100);
    auto at = [&](int x, int y) { return int(r.pixels[size_t((99 - y) * 100 + x)]); };
    EXPECT_LT(at(15, 15), 50);
    EXPECT_LT(at(70, 70), 50);
    EXPECT_GT(at(45, 45), 200);
}

TEST_F(GraphicsTest, TopdownPutsTheOriginTopLeft)
{
    begin(100, 100, "topdown=true");
    api->PDF_setcolor(p, "fill", "gray", 0, 0, 0, 0);
    rect(0, 0, 40, 20); // visually in the top-left corner
    api->PDF_fill(p);
    Raster r = render(finish(), 1, 72, tmp);
    ASSERT_EQ(r.width, 100);
    EXPECT_LT(r.pixels[size_t(5 * 100 + 5)], 50);
    EXPECT_GT(r.pixels[size_t(95 * 100 + 5)], 200);
}

TEST_F(GraphicsTest, ClipRestrictsLaterPainting)
{
    begin(100, 100);
    int ell = api->PDF_add_path_point(p, -1, 0, 40, "ellipse", "radius={10 10}");
    api->PDF_draw_path(p, ell, 0, 0, "clip close");
    api->PDF_setcolor(p, "fill", "gray", 0, 0, 0, 0);
    rect(0, 0, 100, 100);
    api->PDF_fill(p);
    Raster r = render(finish(), 1, 72, tmp);
    ASSERT_EQ(r.width, 100);
    EXPECT_LT(r.pixels[size_t((99 - 40) * 100 + 10)], 50);  // inside the clip circle
    EXPECT_GT(r.pixels[size_t((99 - 80) * 100 + 80)], 200); // outside
}

TEST_F(GraphicsTest, LayersBecomeOptionalContent)
{
    out_ = tmp.file("g.pdf");
    api->PDF_begin_document(p, out_.c_str(), 0, "openmode=layers");
    int hidden = api->PDF_define_layer(p, "Hulplijnen", 0, "initialviewstate=false");
    int shown = api->PDF_define_layer(p, "Art", 0, "");
    EXPECT_THROW(api->PDF_define_layer(p, "X", 0, "color=red"), std::runtime_error);
    api->PDF_begin_page_ext(p, 100, 100, "");
    api->PDF_begin_layer(p, hidden);
    rect(0, 0, 10, 10);
    api->PDF_fill(p);
    api->PDF_end_layer(p);
    api->PDF_begin_layer(p, shown); // left open: closed with the page
    std::string qdf = qdfText(finish());
    EXPECT_NE(qdf.find("/OCProperties"), std::string::npos);
    EXPECT_NE(qdf.find("/OFF"), std::string::npos);
    EXPECT_EQ(occurrences(qdf, " BDC\n"), 2);
    EXPECT_EQ(occurrences(qdf, "EMC\n"), 2);
    EXPECT_NE(qdf.find("(Hulplijnen)"), std::string::npos);
}

} // namespace
