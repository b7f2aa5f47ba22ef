/*
 * Tests the stroke history through PainterController: which calls count during a drag, which pen a
 * stroke keeps, when listeners are told and in what order strokes are painted. Most of it is
 * driven by lists of steps that apply() replays on a controller, after which the stored strokes
 * are compared with the expected points and colours.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <functional>
#include <string>
#include <vector>

#include "tp_feedback/painter_controller.h"

namespace {

const QColor kRed(0xF44336), kBlue(0x2196F3);

// One recorded call on the controller. The point matters for start and update, the pen for color;
// other kinds leave both at their defaults.
struct Step {
    enum Kind { start, update, end, undo, clear, color } kind;
    QPointF point{};
    QColor pen{};
};

Step start(double x, double y) { return {Step::start, {x, y}}; }
Step update(double x, double y) { return {Step::update, {x, y}}; }
Step end() { return {Step::end}; }
Step undo() { return {Step::undo}; }
Step clear() { return {Step::clear}; }
Step color(const QColor& c) { return {Step::color, {}, c}; }

// Replays the steps in order without checking anything in between, so tests judge the state or the
// signals left behind.
void apply(PainterController& c, const std::vector<Step>& steps) {
    for (const auto& s : steps) {
        switch (s.kind) {
            case Step::start:
                c.panStart(s.point);
                break;
            case Step::update:
                c.panUpdate(s.point);
                break;
            case Step::end:
                c.panEnd();
                break;
            case Step::undo:
                c.undo();
                break;
            case Step::clear:
                c.clear();
                break;
            case Step::color:
                c.setDrawColor(s.pen);
                break;
        }
    }
}

// Flattens a path to its points. The element type is dropped, so a moveTo and a lineTo look alike
// here.
std::vector<QPointF> points(const QPainterPath& path) {
    std::vector<QPointF> out;
    for (int i = 0; i < path.elementCount(); ++i) out.push_back(path.elementAt(i));
    return out;
}

// Steps to replay and the state they must leave. inDrag tells whether a stroke is still open at
// the end.
struct Case {
    const char* name;
    std::vector<Step> steps;
    // Per stroke: its points and its pen colour.
    std::vector<std::pair<std::vector<QPointF>, QColor>> strokes;
    bool inDrag;
};

TEST(PainterControllerTest, StrokeHistoryFollowsTheDragRules) {
    // In "undo during a stroke" both undo and clear come before any end, so two strokes remain and
    // the drag stays open. In the case after it the first undo is ignored and the second, after
    // the end, removes the stroke from (4, 4) and leaves the dot at (1, 1).
    const std::vector<Case> cases = {
        {"one stroke",
         {start(1, 1), update(2, 2), update(3, 1), end()},
         {{{{1, 1}, {2, 2}, {3, 1}}, kRed}},
         false},
        {"a second start during a stroke is ignored",
         {start(1, 1), update(2, 2), start(9, 9), update(3, 3), end()},
         {{{{1, 1}, {2, 2}, {3, 3}}, kRed}},
         false},
        {"update without a stroke does nothing", {update(5, 5), end()}, {}, false},
        {"undo during a stroke changes nothing",
         {start(1, 1), end(), start(4, 4), update(5, 5), undo(), clear()},
         {{{{1, 1}}, kRed}, {{{4, 4}, {5, 5}}, kRed}},
         true},
        {"undo after the stroke ends removes it",
         {start(1, 1), end(), start(4, 4), update(5, 5), undo(), end(), undo()},
         {{{{1, 1}}, kRed}},
         false},
        {"undo with no strokes", {undo(), undo()}, {}, false},
        {"clear removes every stroke once idle",
         {start(1, 1), end(), start(2, 2), end(), clear()},
         {},
         false},
        {"colour change between strokes keeps the first stroke's colour",
         {start(1, 1), update(2, 2), end(), color(kBlue), start(3, 3), update(4, 4), end()},
         {{{{1, 1}, {2, 2}}, kRed}, {{{3, 3}, {4, 4}}, kBlue}},
         false},
        {"colour change during a stroke applies to the next one",
         {start(1, 1), color(kBlue), update(2, 2), end(), start(3, 3), end()},
         {{{{1, 1}, {2, 2}}, kRed}, {{{3, 3}}, kBlue}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PainterController controller;
        // Set before the steps, so a later colour change must carry the thickness over: blue
        // strokes are checked for 5.0 as well.
        controller.setThickness(5.0);
        controller.setDrawColor(kRed);
        apply(controller, c.steps);
        const auto& strokes = controller.history().strokes();
        // Stops the test on a mismatch, since the loop below indexes both lists with the same i.
        ASSERT_EQ(strokes.size(), c.strokes.size());
        for (std::size_t i = 0; i < strokes.size(); ++i) {
            EXPECT_EQ(points(strokes[i].path), c.strokes[i].first) << "stroke " << i;
            EXPECT_EQ(strokes[i].paint->color(), c.strokes[i].second) << "stroke " << i;
            EXPECT_EQ(strokes[i].paint->widthF(), 5.0);
            EXPECT_EQ(strokes[i].paint->capStyle(), Qt::RoundCap);
        }
        EXPECT_EQ(controller.history().inDrag(), c.inDrag);
    }
}

TEST(PainterControllerTest, StartsBlackAndThinAndNotifiesEveryChange) {
    PainterController controller;
    EXPECT_EQ(controller.drawColor(), QColor(Qt::black));
    EXPECT_EQ(controller.thickness(), 1.0);
    QSignalSpy spy(&controller, &QVChangeNotifier::changed);
    // Seven steps, seven signals. The second undo and the clear find nothing left to remove, but
    // still notify.
    apply(controller, {start(0, 0), update(1, 1), end(), undo(), undo(), clear(), color(kBlue)});
    EXPECT_EQ(spy.count(), 7);
}

TEST(PainterControllerTest, StrokesSharePensUntilThePenChanges) {
    PainterController controller;
    controller.setDrawColor(kRed);
    apply(controller, {start(0, 0), end(), start(1, 1), end(), color(kBlue), start(2, 2), end()});
    const auto& s = controller.history().strokes();
    // Compares the shared pointers and not the pens: equal means the same pen object.
    EXPECT_EQ(s[0].paint, s[1].paint);
    EXPECT_NE(s[1].paint, s[2].paint);
}

// A red bar along y = 10 is crossed by a later blue bar along x = 10. At a thickness of 6 each
// reaches 3 to either side, so they cover 7 to 13.
TEST(PainterControllerTest, LaterStrokesAreDrawnOverEarlierOnes) {
    PainterController controller;
    controller.setThickness(6);
    controller.setDrawColor(kRed);
    apply(controller,
          {start(0, 10), update(20, 10), end(), color(kBlue), start(10, 0), update(10, 20), end()});
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter p(&image);
        controller.draw(p);
    }
    // The crossing belongs to the later stroke. (3, 10) lies on the red bar alone, and (3, 3) is 7
    // away from both centre lines and stays white.
    EXPECT_EQ(image.pixelColor(10, 10), kBlue);
    EXPECT_EQ(image.pixelColor(3, 10), kRed);
    EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::white));
}

}  // namespace
