/*
 * Builds and paints vector shapes, or turns them into clipping paths. beginShape and endShape
 * bracket a shape, and by the time endShape runs, mustFill and mustStroke must say how to paint
 * it. A shape inside a Strokefillcontext that has no paint of its own is not drawn at its end; it
 * registers with the context, which later joins such outlines into one path and paints them
 * together. The controller's graphicsDepth counts open shapes and helps decide which one saves and
 * restores the graphics state, so every way out of a shape must lower it exactly once.
 */
#include <pkg_core/logger.h>
#include <pkg_core/string_extension.h>
#include <pkg_pdflib/generator/tokens/shape_players.h>
#include <pkg_pdflib_interfaces/i_token_graphics.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "drawing_support.h"

using drawing_support::num;
using drawing_support::r6;

namespace players {

namespace {

// Default radii in points, at 72 points to 25.4 millimetres: 10 / 25.4 * 72 = 28.346.
constexpr double kTenMillimetres = 28.34645669291339;
constexpr double kFiveMillimetres = 14.173228346456694;

// The fallback also goes through getDouble, so a default is treated just like a given value.
double valueOr(ScriptableVariable& values, const MapValue& value, double fallback) {
    return value.isAbsent() ? values.getDouble(MapValue(fallback)) : values.getDouble(value);
}

// moveto the first pair, lineto the others, closepath; an odd count gains a 0.
void polygonPath(PdflibWrapper& wrapper, std::vector<double> values) {
    if (values.size() % 2 == 1) values.push_back(0);
    for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
        if (i == 0) {
            wrapper.moveto(values[0], values[1]);
        } else {
            wrapper.lineto(values[i], values[i + 1]);
        }
    }
    wrapper.closepath();
}

// Commas and spaces both separate numbers, so "0,0 10,5" gives the points (0, 0) and (10, 5).
// polygonPath closes the outline, for a Polyline as well as a Polygon.
void pointsPath(TokenPlayer& player, ScriptableVariable& values, std::string points) {
    std::replace(points.begin(), points.end(), ',', ' ');
    std::vector<double> numbers;
    for (const std::string& item : StringExtension::split(points, ' ')) numbers.push_back(values.getDouble(item));
    polygonPath(player.wrapper(), std::move(numbers));
}

bool isPaint(const IToken& token) {
    return token.type() == TokenType::Fill || token.type() == TokenType::Stroke;
}

// Paint tokens that mark the shape: its children, or the children of a child that is
// no shape (a Graphicsstate in a Strokefillcontext).
bool hasOwnPaint(const IToken& shape) {
    for (const TokenPtr& child : shape.children()) {
        if (isPaint(*child)) return true;
        if (dynamic_cast<const ITokenGraphics*>(child.get()) != nullptr) continue;
        for (const TokenPtr& grandchild : child->children()) {
            if (isPaint(*grandchild)) return true;
        }
    }
    return false;
}

// Climbs only through Graphicsstate parents. A circle in a Graphicsstate in a Strokefillcontext
// finds that context; any other token in between ends the search with null.
Strokefillcontext* enclosingContext(const IToken& shape) {
    for (IToken* parent = shape.parent(); parent != nullptr; parent = parent->parent()) {
        if (auto* context = dynamic_cast<Strokefillcontext*>(parent)) return context;
        if (parent->type() != TokenType::Graphicsstate) return nullptr;
    }
    return nullptr;
}

}  // namespace

// Stores the context and the paint test in members because endShape must take the same branch
// later. The outermost shape saves the state and starts with plain caps and joins; a shape with
// its own paint inside a context saves too, so that its settings do not reach the others. A
// clipping shape saves nothing, since the matching restore would end its clip.
void ShapePlayerBase::beginShape(TokenPlayer& player, bool clip) {
    ScriptController& controller = player.controller();
    context_ = enclosingContext(player.token());
    ownPaint_ = hasOwnPaint(player.token());
    PdflibWrapper& wrapper = player.wrapper();
    if (controller.graphicsDepth == 0 && !clip) {
        wrapper.save();
        wrapper.setlinecap(0);
        wrapper.setlinejoin(0);
    } else if (context_ != nullptr && ownPaint_ && !clip) {
        wrapper.save();
    }
    ++controller.graphicsDepth;
}

void ShapePlayerBase::endShape(TokenPlayer& player) {
    ScriptController& controller = player.controller();
    // The context keeps a plain pointer to this shape, so the shape must live until the context
    // ends. Nothing was saved for it, hence no restore here.
    if (context_ != nullptr && !ownPaint_) {
        context_->addMember(*this);
        --controller.graphicsDepth;
        return;
    }
    ScriptableVariable values(controller);
    // A path that nothing paints would be left open: it is not built.
    if (mustFill || mustStroke) {
        buildPath(values);
    } else {
        drawUnmarked(values);
    }
    paintAndClose(player);
}

// Mirrors beginShape: the depth is lowered first so that the zero test sees the value from before
// the shape began, and a restore happens only where that method saved. Passing false for
// restoreAtZero keeps a clip in force.
void ShapePlayerBase::paintAndClose(TokenPlayer& player, bool restoreAtZero) {
    ScriptController& controller = player.controller();
    PdflibWrapper& wrapper = player.wrapper();
    --controller.graphicsDepth;
    // Painting uses up the current path, so fill and stroke together need the combined call; a
    // stroke after a separate fill would find no path.
    if (mustFill && mustStroke) {
        wrapper.fill_stroke();
    } else if (mustFill) {
        wrapper.fill();
    } else if (mustStroke) {
        wrapper.stroke();
    }
    if (!restoreAtZero) return;
    if (context_ != nullptr) {
        if (ownPaint_) wrapper.restore();
    } else if (controller.graphicsDepth == 0) {
        wrapper.restore();
    }
}

// A clipping circle or rectangle: the path becomes the clip, nothing is painted or
// restored, so the clip lasts until an enclosing restore.
#define QV_CLIPPING_END(Class)                   \
    void Class::onEnd() {                        \
        if (!clip()) {                           \
            endShape(*this);                     \
            return;                              \
        }                                        \
        ScriptableVariable values(controller()); \
        buildPath(values);                       \
        --controller().graphicsDepth;            \
        wrapper().clip();                        \
    }
QV_CLIPPING_END(Circle)
QV_CLIPPING_END(Rectangle)
#undef QV_CLIPPING_END

void Ellipse::onEnd() {
    // Unlike a circle or rectangle, a clipping ellipse sets its clip within buildPath, through
    // draw_path. What remains is to lower the depth without a restore, which would undo the clip.
    if (!clip()) {
        endShape(*this);
        return;
    }
    ScriptableVariable values(controller());
    buildPath(values);
    paintAndClose(*this, false);
}

void Arc::buildPath(ScriptableVariable& values) {
    const double cx = values.getDouble(x());
    const double cy = values.getDouble(y());
    const double r = values.getDouble(radius());
    const double start = values.getDouble(startAngle());
    const double end = values.getDouble(endAngle());
    // One negative angle is enough to draw clockwise: from 0 to -90 uses arcn, from 0 to 90 uses
    // arc.
    if (start < 0 || end < 0) {
        wrapper().arcn(cx, cy, r, start, end);
    } else {
        wrapper().arc(cx, cy, r, start, end);
    }
    // The line to the centre makes a closed arc a pie slice rather than a segment cut off by its
    // chord.
    if (closed()) {
        wrapper().lineto(cx, cy);
        wrapper().closepath();
    }
}

void Circle::buildPath(ScriptableVariable& values) {
    const double cx = values.getDouble(x());
    const double cy = values.getDouble(y());
    const double r = valueOr(values, radius(), kTenMillimetres);
    wrapper().circle(cx, cy, r);
    wrapper().closepath();
}

void Ellipse::buildPath(ScriptableVariable& values) {
    const double cx = values.getDouble(x());
    const double cy = values.getDouble(y());
    const double rx = valueOr(values, radiusx(), kFiveMillimetres);
    const double ry = valueOr(values, radiusy(), kTenMillimetres);
    // A normal ellipse joins the current path and is painted later. For a clip, a path object is
    // built, drawn with the clip option and deleted at once: with centre (100, 50) and rx 10 its
    // outline starts at (90, 50).
    if (!clip()) {
        wrapper().ellipse(cx, cy, rx, ry);
        wrapper().closepath();
        return;
    }
    // Path-object points are relative to the point the object is drawn at.
    const int handle =
        wrapper().add_path_point(-1, -rx, 0, "ellipse", "radius={" + num(rx) + " " + num(ry) + "}");
    wrapper().draw_path(handle, cx, cy, "clip close");
    wrapper().delete_path(handle);
}

void Line::buildPath(ScriptableVariable& values) {
    const double x1 = values.getDouble(llx());
    const double y1 = values.getDouble(lly());
    const double x2 = values.getDouble(urx());
    const double y2 = values.getDouble(ury());
    wrapper().moveto(x1, y1);
    wrapper().lineto(x2, y2);
}

void Path::draw(const std::string& optionList) {
    const int handle =
        wrapper().add_path_point(-1, 0, 0, "addpath", "svgpath={" + path() + "} close");
    // Drawn at the origin, so the path's own coordinates are where it lands.
    wrapper().draw_path(handle, 0, 0, optionList);
    wrapper().delete_path(handle);
}

void Path::buildPath(ScriptableVariable& values) { draw(values.getOptions(options())); }

// Neither filled nor stroked by the engine: the outline joins the current path.
void Path::joinContextPath(ScriptableVariable&) { draw("fill=false stroke=false"); }

void Polygon::buildPath(ScriptableVariable& values) { pointsPath(*this, values, points()); }

void Polyline::buildPath(ScriptableVariable& values) { pointsPath(*this, values, points()); }

void Shape::buildPath(ScriptableVariable& values) {
    std::vector<double> numbers;
    if (points().isList()) {
        for (const MapValue& item : points().asList()) numbers.push_back(values.getDouble(item));
    }
    // Fewer than three numbers, or points that are not a list, add nothing to the path. Three
    // numbers still pass: 1, 2, 3 becomes the points (1, 2) and (3, 0).
    if (numbers.size() < 3) return;
    polygonPath(wrapper(), std::move(numbers));
}

void Triangle::buildPath(ScriptableVariable& values) {
    const double x1 = values.getDouble(x());
    const double y1 = values.getDouble(y());
    const double xb = values.getDouble(x2());
    const double yb = values.getDouble(y2());
    const double xc = values.getDouble(x3());
    const double yc = values.getDouble(y3());
    wrapper().moveto(x1, y1);
    wrapper().lineto(xb, yb);
    wrapper().lineto(xc, yc);
    wrapper().closepath();
}

void Rectangle::buildPath(ScriptableVariable& values) {
    const double x1 = values.getDouble(llx());
    const double y1 = values.getDouble(lly());
    const double x2 = values.getDouble(urx());
    const double y2 = values.getDouble(ury());
    const double r = values.getDouble(radius());
    PdflibWrapper& w = wrapper();
    if (r == 0) {
        w.moveto(x1, y1);
        w.lineto(x1, y2);
        w.lineto(x2, y2);
        w.lineto(x2, y1);
    } else {
        // Taking the minimum and the absolute difference lets the corners be given in either
        // order. Corners (0, 0) and (100, 50) with radius 10 put the arc centres at x 10 and 90
        // and y 10 and 40. The engine joins each arc to the one before with a straight line, which
        // draws the sides, and closepath adds the last.
        const double width = r6(std::abs(x2 - x1));
        const double height = r6(std::abs(y2 - y1));
        const double left = std::min(x1, x2);
        const double low = std::min(y1, y2);
        const double rightX = r6((width + left) - r);
        const double leftX = r6(left + r);
        const double farY = r6((height + low) - r);
        const double nearY = r6(low + r);
        // The engine takes arc angles in user space, top-down pages included, so one
        // order of corners gives the rounded outline on every page.
        w.arc(rightX, farY, r, 0, 90);
        w.arc(leftX, farY, r, 90, 180);
        w.arc(leftX, nearY, r, 180, 270);
        w.arc(rightX, nearY, r, 270, 360);
    }
    w.closepath();
}

// Settles the shapes that registered with this context. With a fill or stroke, all outlines are
// joined into one path and painted by a single call. Without either, the outlines pass to an
// enclosing context, or, when there is none, each member runs its own drawUnmarked.
void Strokefillcontext::onEnd() {
    ScriptController& c = controller();
    PdflibWrapper& w = wrapper();
    const bool marked = mustFill || mustStroke;
    if (!marked && context_ != nullptr) {
        // Nothing to paint with of its own: the enclosing context paints the outlines.
        for (ShapePlayerBase* member : members_) context_->addMember(*member);
        --c.graphicsDepth;
        return;
    }
    ScriptableVariable values(c);
    // The members go in the order in which they registered, and nothing is painted until the last
    // has joined, so that one call covers them all.
    for (ShapePlayerBase* member : members_) {
        if (marked) {
            member->joinContextPath(values);
        } else {
            member->drawUnmarked(values);
        }
    }
    --c.graphicsDepth;
    if (mustFill && mustStroke) {
        w.fill_stroke();
    } else if (mustFill) {
        w.fill();
    } else if (mustStroke) {
        w.stroke();
    }
    // The outermost context restores the state saved when it began, even if nothing was painted. A
    // nested one restores only if it has its own paint, the case in which beginShape saved for it.
    if (c.graphicsDepth == 0) {
        if (!marked) {
            logging::Logger::get("Strokefillcontext")
                .log(logging::Level::SEVERE, "strokefill has nothing to do");
        }
        w.restore();
    } else if (ownPaint_) {
        w.restore();
    }
}

}  // namespace players
