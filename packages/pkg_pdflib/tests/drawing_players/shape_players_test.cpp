/*
 * Plays shape tokens one at a time and checks the drawing calls they make, from the saved state
 * over the paint settings and the path to the painting call and the restore. The order is the
 * point of most tests: settings have to come before the path is begun, and nothing may stay open
 * or saved afterwards. Some tests compare the full record, while others cut out the path or look
 * for single calls. Handles count up within a test, also after the record is cleared.
 */
#include <gtest/gtest.h>

#include "player_fixture.h"

namespace {

using namespace drawing_test;

using Calls = std::vector<std::string>;

ValueMap shape(const std::string& type, ValueMap fields, ValueList children = {}) {
    fields.set("type", type);
    if (!children.empty()) fields.set("children", std::move(children));
    return fields;
}

// Opacity is written even for the default alpha of 1, so each Fill leads to a graphics state with
// opacityfill=1.0 in the expected calls.
ValueMap fill(const std::string& color, double alpha = 1) {
    return ValueMap{{"type", "Fill"}, {"color", color}, {"alpha", alpha}};
}

ValueMap stroke(const std::string& color) { return ValueMap{{"type", "Stroke"}, {"color", color}}; }

// The opening of a shape that saves its state: line cap and join are put back to 0 so that nothing
// set earlier leaks in. Clipping shapes and shapes nested in a Strokefillcontext do not start with
// it.
const Calls kSave = {"PDF_save()", "PDF_set_graphics_option(\"linecap=0\")",
                     "PDF_set_graphics_option(\"linejoin=0\")"};

// Joins call lists in the order given, so that kSave can stand in front of the calls special to a
// test.
Calls concat(std::initializer_list<Calls> parts) {
    Calls all;
    for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The path calls of a painted shape: those after its paint settings (the last
// set_graphics_option or setcolor) and before its painting call.
Calls pathOf(const Calls& calls) {
    // The loop does not stop at the first hit, so "from" ends up behind the last setting. For a
    // filled shape that is the call after PDF_setcolor; for a stroked one it is the call after the
    // miter limit. With no setting at all the path starts at the first call.
    auto from = calls.begin();
    for (auto it = calls.begin(); it != calls.end(); ++it) {
        if (it->starts_with("PDF_setcolor") || it->starts_with("PDF_set_graphics_option"))
            from = it + 1;
    }
    auto to = from;
    while (to != calls.end() && *to != "PDF_fill()" && *to != "PDF_stroke()") ++to;
    // The result is empty when the painting call directly follows the settings, which is how a
    // shape with too few points shows up.
    return Calls(from, to);
}

using ShapePlayers = DrawingPlayerTest;

// The corners are visited from lower left to upper left, upper right and lower right, and
// closepath adds the fourth side. The colour is set before PDF_moveto, since it may not change
// while a path is open.
TEST_F(ShapePlayers, FilledRectangleSavesPaintsAndRestores) {
    play(shape("Rectangle", {{"llx", 10}, {"lly", 10}, {"urx", 110}, {"ury", 60}},
               {fill("cmyk(0.0,0.0,0.0,1.0)")}));
    EXPECT_EQ(calls(),
              concat({kSave,
                      {"PDF_create_gstate(\"opacityfill=1.0\")", "PDF_set_gstate(0)",
                       "PDF_setcolor(\"fill\", \"cmyk\", 0, 0, 0, 1)", "PDF_moveto(10, 10)",
                       "PDF_lineto(10, 60)", "PDF_lineto(110, 60)", "PDF_lineto(110, 10)",
                       "PDF_closepath()", "PDF_fill()", "PDF_restore()"}}));
    // A depth of 0 shows that the controller's own count of saved states is level again, not just
    // the engine's calls.
    EXPECT_EQ(controller().graphicsDepth, 0);
}

// A Stroke with only a colour still writes each setting: width 1, opacity 1.0, cap 0, join 0 and
// miter limit 4.0. That is why cap and join appear twice, once from the save and once from the
// stroke. The coordinates also accept text: "216" is read as a number and "20*2" is worked out to
// 40.
TEST_F(ShapePlayers, StrokedLineWithDefaultsOfTheStroke) {
    play(shape("Line", {{"llx", 15.590551}, {"lly", 40}, {"urx", "216"}, {"ury", "20*2"}},
               {stroke("cmyk(0,0,0,1)")}));
    EXPECT_EQ(calls(),
              concat({kSave,
                      {"PDF_setlinewidth(1)", "PDF_create_gstate(\"opacitystroke=1.0\")",
                       "PDF_set_gstate(0)", "PDF_setcolor(\"stroke\", \"cmyk\", 0, 0, 0, 1)",
                       "PDF_set_graphics_option(\"linecap=0\")",
                       "PDF_set_graphics_option(\"linejoin=0\")",
                       "PDF_set_graphics_option(\"miterlimit=4.0\")", "PDF_moveto(15.590551, 40)",
                       "PDF_lineto(216, 40)", "PDF_stroke()", "PDF_restore()"}}));
}

// The arc centres lie one radius inside the box: 110 - 5 = 105 and 60 - 5 = 55 at the upper right,
// 10 + 5 = 15 at the lower left. The arcs run through the four quarters from 0 to 360 degrees.
TEST_F(ShapePlayers, RoundedRectangleCornersAreTheSameOnEveryPage) {
    // The engine takes arc angles in user space, so top-down pages need no other order.
    const Calls corners = {"PDF_arc(105, 55, 5, 0, 90)", "PDF_arc(15, 55, 5, 90, 180)",
                           "PDF_arc(15, 15, 5, 180, 270)", "PDF_arc(105, 15, 5, 270, 360)",
                           "PDF_closepath()"};
    for (const bool topdown : {true, false}) {
        // The second pair swaps left and right. The same corners are expected, so the player has
        // to put the sides in order before it works out the centres.
        for (const auto& [llx, urx] : {std::pair{10, 110}, std::pair{110, 10}}) {
            controller().topdown = topdown;
            engine().clear();
            play(shape("Rectangle",
                       {{"llx", llx}, {"lly", 10}, {"urx", urx}, {"ury", 60}, {"radius", 5}},
                       {stroke("#000000")}));
            EXPECT_EQ(pathOf(calls()), corners) << topdown << " " << llx;
        }
    }
}

TEST_F(ShapePlayers, PathsOfEachShape) {
    // The token is given without a paint, and the expected path holds only the calls between
    // settings and painting.
    struct Case {
        ValueMap token;
        Calls path;
    };
    // The point lists cover odd input. A missing y counts as 0, so "10 20,30 40,50" ends at (50,
    // 0); a trailing blank in "1 2 " yields an extra point (0, 0); an empty text gives one point
    // at the origin. A Shape with a single point builds no path, and its number list may mix in
    // text such as "2". Circle and Ellipse show the radii used when none are given, and a closed
    // Arc runs through its centre.
    const std::vector<Case> cases = {
        {shape("Arc", {{"x", 1}, {"y", 2}, {"radius", 3}, {"startAngle", -90}, {"endAngle", 90}}),
         {"PDF_arcn(1, 2, 3, -90, 90)"}},
        {shape("Arc", {{"x", 1},
                       {"y", 2},
                       {"radius", 3},
                       {"startAngle", 0},
                       {"endAngle", 90},
                       {"closed", true}}),
         {"PDF_arc(1, 2, 3, 0, 90)", "PDF_lineto(1, 2)", "PDF_closepath()"}},
        {shape("Circle", {{"x", 5}, {"y", 6}}), {"PDF_circle(5, 6, 28.346457)", "PDF_closepath()"}},
        {shape("Ellipse", {{"x", 5}, {"y", 6}}),
         {"PDF_ellipse(5, 6, 14.173228, 28.346457)", "PDF_closepath()"}},
        {shape("Polygon", {{"points", "10 20,30 40,50"}}),
         {"PDF_moveto(10, 20)", "PDF_lineto(30, 40)", "PDF_lineto(50, 0)", "PDF_closepath()"}},
        {shape("Polyline", {{"points", ""}}), {"PDF_moveto(0, 0)", "PDF_closepath()"}},
        {shape("Polygon", {{"points", "1 2 "}}),
         {"PDF_moveto(1, 2)", "PDF_lineto(0, 0)", "PDF_closepath()"}},
        {shape("Shape", {{"points", ValueList{1, 2}}}), {}},
        {shape("Shape", {{"points", ValueList{1, "2", 3}}}),
         {"PDF_moveto(1, 2)", "PDF_lineto(3, 0)", "PDF_closepath()"}},
        {shape("Triangle", {{"x", 1}, {"y", 2}, {"x2", 3}, {"y2", 4}, {"x3", 5}, {"y3", 6}}),
         {"PDF_moveto(1, 2)", "PDF_lineto(3, 4)", "PDF_lineto(5, 6)", "PDF_closepath()"}},
        {shape("Path", {{"path", "M 0 0 L 10 10"}, {"options", "stroke"}}),
         {"PDF_add_path_point(-1, 0, 0, \"addpath\", \"svgpath={M 0 0 L 10 10} close\")",
          "PDF_draw_path(0, 0, 0, \"stroke\")", "PDF_delete_path(0)"}},
    };
    // Taken by value because a Fill is added to the token below, while the table itself is const.
    for (Case c : cases) {
        engine().clear();
        const bool path = c.token.at("type").toString() == "Path";
        if (path) {
            // A path paints itself through its path object, with its own options.
            play(c.token);
            EXPECT_EQ(calls(), concat({kSave, c.path, {"PDF_restore()"}}));
            continue;
        }
        // An unpainted shape builds no path, so each case needs a paint before there is anything
        // to compare.
        c.token.set("children", ValueList{fill("#000000")});
        play(c.token);
        EXPECT_EQ(pathOf(calls()), c.path) << c.token.at("type").toString();
        EXPECT_EQ(calls().back(), "PDF_restore()");
        // Painting comes directly before the restore; a call between them would mean that
        // something was left over after the path.
        EXPECT_EQ(calls()[calls().size() - 2], "PDF_fill()");
    }
}

// A shape that nothing paints leaves no open path behind: it builds none, and the
// saved state is restored.
TEST_F(ShapePlayers, UnpaintedShapeBuildsNoPath) {
    play(shape("Rectangle", {{"llx", 10}, {"lly", 10}, {"urx", 110}, {"ury", 60}}));
    // The save and restore remain although nothing is drawn; what must not appear is a PDF_moveto
    // without a painting call after it.
    EXPECT_EQ(calls(), concat({kSave, {"PDF_restore()"}}));
    EXPECT_EQ(controller().graphicsDepth, 0);
}

// Inside a Strokefillcontext the outlines are built when the context paints, so a shape
// with a Fill of its own sets it and paints in a saved state of its own, with no path open.
TEST_F(ShapePlayers, ShapeWithItsOwnFillInAContextPaintsOnItsOwn) {
    play(shape(
        "Strokefillcontext", {},
        {fill("#0000FF"), shape("Rectangle", {{"llx", 0}, {"lly", 0}, {"urx", 1}, {"ury", 1}}),
         shape("Rectangle", {{"llx", 2}, {"lly", 2}, {"urx", 3}, {"ury", 3}}, {fill("#FF0000")})}));
    // The calls do not follow the order of the children. The red rectangle comes second in the
    // script but is painted first, inside its own save and restore. Only then is the outline of
    // the first one built and filled, and by then the restore has brought back the context's blue.
    // The inner save is a bare PDF_save without the cap and join settings.
    EXPECT_EQ(calls(), concat({kSave,
                               {"PDF_create_gstate(\"opacityfill=1.0\")",
                                "PDF_set_gstate(0)",
                                "PDF_setcolor(\"fill\", \"rgb\", 0, 0, 1, 0)",
                                "PDF_save()",
                                "PDF_create_gstate(\"opacityfill=1.0\")",
                                "PDF_set_gstate(1)",
                                "PDF_setcolor(\"fill\", \"rgb\", 1, 0, 0, 0)",
                                "PDF_moveto(2, 2)",
                                "PDF_lineto(2, 3)",
                                "PDF_lineto(3, 3)",
                                "PDF_lineto(3, 2)",
                                "PDF_closepath()",
                                "PDF_fill()",
                                "PDF_restore()",
                                "PDF_moveto(0, 0)",
                                "PDF_lineto(0, 1)",
                                "PDF_lineto(1, 1)",
                                "PDF_lineto(1, 0)",
                                "PDF_closepath()",
                                "PDF_fill()",
                                "PDF_restore()"}}));
    EXPECT_EQ(controller().graphicsDepth, 0);
}

// A clip ends when the state is restored, so a save and restore around the shape would undo it
// before the next token could use it. That is why the record shows neither, and why the depth
// stays 0.
TEST_F(ShapePlayers, ClippingShapesNeitherSaveNorRestore) {
    play(shape("Circle", {{"x", 5}, {"y", 6}, {"radius", 2}, {"clip", true}}));
    EXPECT_EQ(calls(), (Calls{"PDF_circle(5, 6, 2)", "PDF_closepath()", "PDF_clip()"}));
    engine().clear();
    // With a Fill the ellipse clips through a path object. Its points are relative to the centre:
    // it starts at -14.173228, the left end of the horizontal radius, and is then drawn at (100,
    // 100). The path object is deleted again before PDF_fill.
    play(shape("Ellipse", {{"x", 100}, {"y", 100}, {"clip", true}}, {fill("#FF0000")}));
    EXPECT_EQ(calls(), (Calls{"PDF_create_gstate(\"opacityfill=1.0\")", "PDF_set_gstate(0)",
                              "PDF_setcolor(\"fill\", \"rgb\", 1, 0, 0, 0)",
                              "PDF_add_path_point(-1, -14.173228, 0, \"ellipse\", "
                              "\"radius={14.173228 28.346457}\")",
                              "PDF_draw_path(0, 100, 100, \"clip close\")", "PDF_delete_path(0)",
                              "PDF_fill()"}));
    EXPECT_EQ(controller().graphicsDepth, 0);
}

// Both rectangles become parts of one path, each closed on its own, and a single PDF_fill paints
// them together. The children add outlines only; the paint comes from the context.
TEST_F(ShapePlayers, StrokefillcontextPaintsItsShapesOnce) {
    play(shape(
        "Strokefillcontext", {},
        {fill("#000000"), shape("Rectangle", {{"llx", 0}, {"lly", 0}, {"urx", 1}, {"ury", 1}}),
         shape("Rectangle", {{"llx", 2}, {"lly", 2}, {"urx", 3}, {"ury", 3}})}));
    EXPECT_EQ(calls(), concat({kSave,
                               {"PDF_create_gstate(\"opacityfill=1.0\")", "PDF_set_gstate(0)",
                                "PDF_setcolor(\"fill\", \"rgb\", 0, 0, 0, 0)", "PDF_moveto(0, 0)",
                                "PDF_lineto(0, 1)", "PDF_lineto(1, 1)", "PDF_lineto(1, 0)",
                                "PDF_closepath()", "PDF_moveto(2, 2)", "PDF_lineto(2, 3)",
                                "PDF_lineto(3, 3)", "PDF_lineto(3, 2)", "PDF_closepath()",
                                "PDF_fill()", "PDF_restore()"}}));

    // The capture has to exist before the empty context is played, as it collects the messages
    // logged during its life.
    LogCapture log("Strokefillcontext");
    engine().clear();
    // With no paint and no shapes the context still saves and restores, and says in the log that
    // it had nothing to do.
    play(shape("Strokefillcontext", {}));
    EXPECT_EQ(calls(), concat({kSave, {"PDF_restore()"}}));
    EXPECT_EQ(log.messages, (std::vector<std::string>{"strokefill has nothing to do"}));
}

// A dash pattern is taken over only when the text is exactly two numbers with one blank between
// them. One number, three numbers, a comma or a double blank leave the dash unset, while the other
// stroke settings are applied all the same.
TEST_F(ShapePlayers, StrokeSettingsAndDashes) {
    struct Case {
        std::string dash;
        bool set;
    };
    for (const Case& c : std::vector<Case>{{"3 2", true},
                                           {"3", false},
                                           {"3 2 1", false},
                                           {"3,2", false},
                                           {"3  2", false},
                                           {"", false}}) {
        engine().clear();
        play(shape("Line", {{"llx", 0}, {"lly", 0}, {"urx", 1}, {"ury", 1}},
                   {ValueMap{{"type", "Stroke"},
                             {"color", "#000000"},
                             {"dashArray", c.dash},
                             {"weight", "2*3"},
                             {"linecap", "projecting"},
                             {"linejoin", "bevel"}}}));
        const Calls all = calls();
        EXPECT_EQ(
            std::count(all.begin(), all.end(), "PDF_set_graphics_option(\"dasharray={3 2}\")"),
            c.set ? 1 : 0)
            << c.dash;
        // The weight is an expression too: "2*3" gives a line width of 6.
        EXPECT_NE(std::find(all.begin(), all.end(), "PDF_setlinewidth(6)"), all.end());
        // "projecting" turns into the engine's number 2. The record also holds the linecap=0 of
        // the save, so the test looks for this one call and not for the first line cap setting.
        EXPECT_NE(std::find(all.begin(), all.end(), "PDF_set_graphics_option(\"linecap=2\")"),
                  all.end());
    }
}

// The two opacities are written differently: the fill's is cut to six decimals, 0.333333, and the
// stroke's keeps all ten digits. Both strings are compared exactly, so a change to either format
// shows here.
TEST_F(ShapePlayers, PaintOpacityOfSpotColours) {
    play(shape("Line", {{"llx", 0}, {"lly", 0}, {"urx", 1}, {"ury", 1}},
               {fill("Gold", 0.3333333333),
                ValueMap{{"type", "Stroke"}, {"color", "Gold"}, {"alpha", 0.3333333333}}}));
    const Calls all = calls();
    EXPECT_NE(std::find(all.begin(), all.end(), "PDF_create_gstate(\"opacityfill=0.333333\")"),
              all.end());
    EXPECT_NE(
        std::find(all.begin(), all.end(), "PDF_create_gstate(\"opacitystroke=0.3333333333\")"),
        all.end());
    // A shape with both a Fill and a Stroke is painted by one combined call, the last one before
    // the restore. Painting in two steps would need the path twice, since a painting call uses it
    // up.
    EXPECT_EQ(all[all.size() - 2], "PDF_fill_stroke()");
}

}  // namespace
