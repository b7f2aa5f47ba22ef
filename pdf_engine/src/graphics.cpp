// Graphics state, paths, colours, spot colours and layers.
#include "instance.h"

#include "svg_path.h"
#include "text_util.h"

#include <cmath>
#include <numbers>

namespace pdfe {
namespace {

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// Writes `op` unless `value` is in force already.
template <class T>
void setState(ContentStream& cs, T& current, T value, std::string_view op)
{
    // This holds only while `current` matches what the content stream has set, so each q and Q
    // must go with a save and restore of the tracked state.
    if (current == value)
        return;
    cs.op({static_cast<double>(value)}, op);
    current = value;
}

} // namespace

// --- state and transformations ---

void Instance::save()
{
    // The operator and the copy of the tracked state belong together. With only one of them, later
    // comparisons against the state would suppress operators that are needed.
    requireScope(InPage);
    page().content().op("q");
    page().save();
}

void Instance::restore()
{
    requireScope(InPage);
    // Checked before Q is written, so an unmatched call puts no stray operator into the content
    // stream.
    if (!page().restore())
        fail(std::string(function_) + " without a matching PDF_save");
    page().content().op("Q");
}

void Instance::concat(const Matrix& m)
{
    requireScope(InPage);
    // A zero determinant would squash everything drawn afterwards onto a line or a point, and such
    // a matrix can't be inverted.
    if (m.a * m.d - m.b * m.c == 0)
        fail(std::string("Degenerate transformation in ") + function_);
    if (m.isIdentity())
        return;
    // The new matrix applies first and the existing one after it, the same order in which the cm
    // operator combines them.
    Matrix ctm = m * page().state().ctm;
    // Valid matrices can still overflow together: scaling by 1e200 twice gives infinity. The test
    // comes before the stream and the state are touched, so a failure leaves both as they were.
    if (!std::isfinite(ctm.a) || !std::isfinite(ctm.b) || !std::isfinite(ctm.c) || !std::isfinite(ctm.d) ||
        !std::isfinite(ctm.e) || !std::isfinite(ctm.f))
        fail(std::string("The transformation of ") + function_ + " makes coordinates out of range");
    page().content().matrix(m);
    page().state().ctm = ctm;
}

void Instance::setLineWidth(double w)
{
    requireScope(InPage);
    // Zero is accepted; in PDF it stands for the thinnest line the device can draw.
    if (w < 0)
        fail("Negative line width " + formatNumber(w) + " in " + function_);
    setState(page().content(), page().state().lineWidth, w, "w");
}

void Instance::setGraphicsOption(std::string_view optlist)
{
    requireScope(InPage);
    auto opts = parseOptions(optlist);
    opts.allowOnly({"linecap", "linejoin", "miterlimit", "dasharray", "dashphase", "linewidth"});
    auto& cs = page().content();
    GraphicsState& st = page().state();
    // Accepts a name or its position in the list and returns the position, which is the number PDF
    // uses for the style. For linecap, both "round" and "1" give 1. An option without a value
    // becomes an empty string, matches nothing and is reported as bad.
    auto capOrJoin = [&](std::string_view key, std::initializer_list<std::string_view> names) {
        const OptionItem* item = opts.find(key);
        std::string v = item->bare ? "" : toLower(stripBraces(item->value));
        int i = 0;
        for (auto n : names) {
            if (v == n || v == std::to_string(i))
                return i;
            ++i;
        }
        opts.badValue(*item);
    };
    // The dash options pass through this loop without effect. They form one operator between them
    // and are dealt with afterwards.
    for (const auto& item : opts.items()) {
        const std::string lowerKey = toLower(item.key);
        const std::string_view key = lowerKey; // compared by length first
        if (key == "linecap")
            setState(cs, st.lineCap, capOrJoin(item.key, {"butt", "round", "projecting"}), "J");
        else if (key == "linejoin")
            setState(cs, st.lineJoin, capOrJoin(item.key, {"miter", "round", "bevel"}), "j");
        else if (key == "miterlimit") {
            double v = opts.getNumber(item.key, 10);
            // PDF does not allow a miter limit below 1, the ratio at which every join would be cut
            // off.
            if (v < 1)
                opts.badValue(item, "must be at least 1");
            setState(cs, st.miterLimit, v, "M");
        } else if (key == "linewidth") {
            double v = opts.getNumber(item.key, 1);
            if (v < 0)
                opts.badValue(item, "must not be negative");
            setState(cs, st.lineWidth, v, "w");
        }
    }
    // Array and phase are always set together. Giving only dashphase therefore yields an empty
    // array, which means a solid line with phase 0.
    if (opts.has("dasharray") || opts.has("dashphase")) {
        auto dashes = opts.getNumberList("dasharray", 0, 32).value_or(std::vector<double>{});
        // PDF forbids a dash array of nothing but zeros, so such a list is turned into the empty
        // array. It stays true for an empty list as well.
        bool allZero = true;
        for (double d : dashes) {
            if (d < 0)
                opts.badValue(*opts.find("dasharray"), "negative dash length");
            if (d > 0)
                allZero = false;
        }
        std::string text = "[";
        if (!allZero)
            for (size_t i = 0; i < dashes.size(); ++i)
                text += (i ? " " : "") + formatNumber(dashes[i]);
        // Dashes 3 and 2 with phase 1 become "[3 2] 1"; a solid line is "[] 0" whatever phase was
        // given.
        text += "] " + formatNumber(allZero ? 0 : opts.getNumber("dashphase", 0));
        // The formatted text itself is the tracked state, so two settings that print alike count
        // as the same.
        if (text != st.dash) {
            cs.raw(text + " d\n");
            st.dash = text;
        }
    }
}

int Instance::createGState(std::string_view optlist)
{
    requireScope(InDocument | InPage);
    auto opts = parseOptions(optlist);
    opts.allowOnly({"opacityfill", "opacitystroke"});
    auto gs = std::make_unique<GState>();
    // Only options that are present become entries. A state made with opacityfill alone leaves the
    // stroke opacity untouched when setGState applies it.
    for (auto [key, pdfKey] : {std::pair{"opacityfill", "ca"}, std::pair{"opacitystroke", "CA"}})
        if (opts.has(key)) {
            double v = opts.getNumber(key, 1);
            if (v < 0 || v > 1)
                opts.badValue(*opts.find(key), "must be between 0 and 1");
            gs->entries[pdfKey] = v;
        }
    return gstates_.add(std::move(gs));
}

void Instance::setGState(int handle)
{
    requireScope(InPage);
    GState& gs = gstates_.get(handle);
    GraphicsState& st = page().state();
    // Its entries are ca and CA (createGState takes nothing else).
    bool changes = false;
    // Compares just the entries this state has. When they are all in force already, neither a
    // resource nor an operator is added to the page.
    for (const auto& [key, v] : gs.entries)
        changes |= (key == "ca" ? st.fillAlpha : st.strokeAlpha) != v;
    if (!changes)
        return;
    auto obj = document().extGState(gs.entries);
    page().content().nameOp(page().resourceName("ExtGState", obj), "gs");
    for (const auto& [key, v] : gs.entries)
        (key == "ca" ? st.fillAlpha : st.strokeAlpha) = v;
}

// --- path construction ---

void Instance::moveTo(double x, double y)
{
    requireScope(InPage | InPath);
    PageBuilder& pg = page();
    // The first point of a new path records where its operators begin in the content stream, so
    // that paint can cut them out and replace them. Later subpaths keep that position.
    if (!pg.pathOpen) {
        pg.pathStart = pg.content().size();
        pg.path.clear();
    }
    pg.content().op({x, y}, "m");
    // Each construction operator is also kept as a segment. The list has to mirror the stream
    // exactly, because paint may rewrite the path from it.
    pg.path.push_back({'m', {x, y}});
    pg.pathOpen = true;
    pg.hasCurrentPoint = true;
    // The start of the subpath is kept apart from the current point, since closePath returns to
    // it.
    pg.currentX = pg.subpathX = x;
    pg.currentY = pg.subpathY = y;
    // From here until paint, functions that require page scope are refused. This keeps other
    // operators from getting between the path's own.
    scope_ = Scope::Path;
}

void Instance::lineTo(double x, double y)
{
    requireScope(InPage | InPath);
    PageBuilder& pg = page();
    if (!pg.hasCurrentPoint)
        fail(std::string(function_) + " without a current point (call PDF_moveto first)");
    pg.content().op({x, y}, "l");
    pg.path.push_back({'l', {x, y}});
    pg.currentX = x;
    pg.currentY = y;
}

// Makes no check of its own and relies on a current point being set already. arc and ellipse see
// to that with a lineTo or moveTo before their curves.
void Instance::curveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    PageBuilder& pg = page();
    pg.content().op({x1, y1, x2, y2, x3, y3}, "c");
    pg.path.push_back({'c', {x1, y1, x2, y2, x3, y3}});
    pg.currentX = x3;
    pg.currentY = y3;
}

void Instance::arc(double x, double y, double r, double alpha, double beta, bool clockwise)
{
    requireScope(InPage | InPath);
    if (r <= 0)
        fail("Radius " + formatNumber(r) + " must be positive in " + function_);
    // Whole turns are taken off at once: stepping by 360 never ends for huge angles.
    if (clockwise && beta > alpha) {
        double d = std::fmod(beta - alpha, 360.0);
        beta = d == 0 ? alpha : alpha + d - 360;
    } else if (!clockwise && beta < alpha) {
        double d = std::fmod(alpha - beta, 360.0);
        beta = d == 0 ? alpha : alpha + 360 - d;
    }
    double sx = x + r * std::cos(radians(alpha)), sy = y + r * std::sin(radians(alpha));
    // With a current point, the arc is joined to it by a straight line, so that several arcs and
    // lines form one outline. Otherwise the arc starts a new path.
    if (page().hasCurrentPoint)
        lineTo(sx, sy);
    else
        moveTo(sx, sy);
    std::vector<PathSegment> segs;
    appendArc(segs, x, y, r, r, radians(alpha), radians(beta));
    for (const auto& s : segs)
        curveTo(s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5]);
}

void Instance::circle(double x, double y, double r)
{
    ellipse(x, y, r, r);
}

void Instance::ellipse(double x, double y, double rx, double ry)
{
    requireScope(InPage | InPath);
    if (rx <= 0 || ry <= 0)
        fail("Radius must be positive in " + std::string(function_));
    // Starts at the rightmost point, which is where the arc from angle 0 begins. Since this is a
    // moveTo, an existing path gains a separate subpath.
    moveTo(x + rx, y);
    std::vector<PathSegment> segs;
    appendArc(segs, x, y, rx, ry, 0, 2 * std::numbers::pi);
    for (const auto& s : segs)
        curveTo(s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5]);
    // Ends the subpath only; the path remains open, and more shapes can be added before paint.
    closePath();
}

void Instance::closePath()
{
    requireScope(InPage | InPath);
    PageBuilder& pg = page();
    // Without an open path there is nothing to close, and the call is silently ignored.
    if (!pg.pathOpen)
        return;
    pg.content().op("h");
    pg.path.push_back({'h', {}});
    // After h, PDF takes the start of the subpath as the current point, and a lineTo that follows
    // continues from there.
    pg.currentX = pg.subpathX;
    pg.currentY = pg.subpathY;
}

void Instance::paint(std::string_view op)
{
    requireScope(InPage | InPath);
    PageBuilder& pg = page();
    if (!pg.pathOpen)
        return; // nothing to paint: the players do this for degenerate shapes
    // Stroking is left out because the starting point and direction of an outline decide where
    // dashes and caps fall.
    if (op == "f" || op == "W n") {
        // Only the area counts here, not where an outline starts: rectangles go as "re".
        ContentStream shorter;
        emitPath(shorter, pg.path);
        // The rewritten form is built in a separate stream and used only if it is strictly shorter
        // than what was written since `pathStart`. Cutting back to that position is sound because
        // just path operators can have been added after it.
        if (shorter.size() < pg.content().size() - pg.pathStart) {
            pg.content().truncate(pg.pathStart);
            pg.content().raw(shorter.data());
        }
    }
    pg.content().op(op);
    // The operator has consumed the path, so the next one must start with a moveTo, and page scope
    // applies again.
    pg.pathOpen = false;
    pg.hasCurrentPoint = false;
    scope_ = Scope::Page;
}

// --- path objects ---

int Instance::addPathPoint(int path, double x, double y, std::string_view type, std::string_view optlist)
{
    auto opts = parseOptions(optlist);
    std::string t = toLower(type);
    PathObject* obj = nullptr;
    int handle = path;
    // -1 asks for a new path object. Any other value must be an existing handle, and the point is
    // appended to that path.
    if (path == -1) {
        handle = paths_.add(std::make_unique<PathObject>());
        obj = paths_.find(handle);
    } else {
        obj = &paths_.get(path);
    }
    try {
        if (t == "move" || t == "line") {
            opts.allowOnly({});
            // A path may begin with a line, which then starts at the origin of the path's own
            // coordinates.
            if (t == "line" && obj->segments.empty())
                obj->segments.push_back({'m', {0, 0}});
            obj->segments.push_back({t == "move" ? 'm' : 'l', {x, y}});
        } else if (t == "ellipse" || t == "circle") {
            opts.allowOnly({"radius"});
            auto r = opts.getNumberList("radius", 1, 2);
            if (!r)
                fail(std::string("Option 'radius' is required for point type '") + t + "' in " + function_);
            // One radius makes a circle, two give the horizontal and the vertical radius.
            double rx = (*r)[0], ry = r->size() > 1 ? (*r)[1] : rx;
            if (rx <= 0 || ry <= 0)
                opts.badValue(*opts.find("radius"), "must be positive");
            // The given point is the leftmost point of the shape, not its centre: with x = 10 and
            // a radius of 5, the centre lies at 15 and drawing starts at 20.
            double cx = x + rx, cy = y;
            obj->segments.push_back({'m', {cx + rx, cy}});
            appendArc(obj->segments, cx, cy, rx, ry, 0, 2 * std::numbers::pi);
            obj->segments.push_back({'h', {}});
        } else if (t == "addpath") {
            opts.allowOnly({"svgpath", "close"});
            auto segs = parseSvgPath(opts.getString("svgpath", ""), opts.getBool("close", false));
            for (auto& s : segs) {
                // Moves the SVG path to (x, y) by shifting coordinate pairs. Moves and lines have
                // their unused pairs shifted too, which has no effect, as only the first pair is
                // read for them.
                for (int i = 0; i < 6 && s.op != 'h'; i += 2) {
                    s.v[i] += x;
                    s.v[i + 1] += y;
                }
                obj->segments.push_back(s);
            }
        } else {
            fail("Unknown point type '" + std::string(type) + "' in " + function_);
        }
    } catch (...) {
        // A new object is removed again if its first point fails, since the caller never receives
        // its handle. An existing path is kept.
        if (path == -1)
            paths_.remove(handle);
        throw;
    }
    return handle;
}

// Writes the segments straight to the content stream, leaving the page's current path and scope
// alone. It suits drawPath, which writes the painting or clipping operator right after it.
void Instance::emitPathSegments(const PathObject& path, double dx, double dy, bool close)
{
    auto& cs = page().content();
    // Tells whether a subpath has been started and not yet closed. It decides where `close` has to
    // add an h.
    bool open = false;
    for (const auto& s : path.segments) {
        switch (s.op) {
        case 'm':
            // Closing applies to each subpath, not just the last: an open one is closed before the
            // next begins, and the final one after the loop.
            if (close && open)
                cs.op("h");
            cs.op({s.v[0] + dx, s.v[1] + dy}, "m");
            open = true;
            break;
        case 'l':
            cs.op({s.v[0] + dx, s.v[1] + dy}, "l");
            break;
        case 'c':
            cs.op({s.v[0] + dx, s.v[1] + dy, s.v[2] + dx, s.v[3] + dy, s.v[4] + dx, s.v[5] + dy}, "c");
            break;
        case 'h':
            cs.op("h");
            open = false;
            break;
        }
    }
    if (close && open)
        cs.op("h");
}

// Walks the segments like emitPathSegments but goes through moveTo, lineTo, curveTo and closePath.
// The segments thus become part of the page's current path, and a later paint covers them along
// with the rest.
void Instance::appendPathSegments(const PathObject& path, double dx, double dy, bool close)
{
    bool open = false;
    for (const auto& s : path.segments) {
        switch (s.op) {
        case 'm':
            if (close && open)
                closePath();
            moveTo(s.v[0] + dx, s.v[1] + dy);
            open = true;
            break;
        case 'l':
            lineTo(s.v[0] + dx, s.v[1] + dy);
            break;
        case 'c':
            curveTo(s.v[0] + dx, s.v[1] + dy, s.v[2] + dx, s.v[3] + dy, s.v[4] + dx, s.v[5] + dy);
            break;
        case 'h':
            closePath();
            open = false;
            break;
        }
    }
    if (close && open)
        closePath();
}

void Instance::drawPath(int path, double x, double y, std::string_view optlist)
{
    requireScope(InPage | InPath);
    PathObject& obj = paths_.get(path);
    auto opts = parseOptions(optlist);
    opts.allowOnly({"clip", "close", "fill", "stroke", "fillcolor", "strokecolor", "linewidth"});
    bool clip = opts.getBool("clip", false);
    bool fill = opts.getBool("fill", false);
    // Stroking is the default when neither fill nor clip is asked for. To add the outline to the
    // current path, a caller has to switch stroke off explicitly.
    bool stroke = opts.getBool("stroke", !fill && !clip);
    bool close = opts.getBool("close", false);
    if (!clip && !fill && !stroke) {
        // Neither painted nor a clip: the outline joins the current path, which the
        // caller paints (a shape among others painted at once).
        appendPathSegments(obj, x, y, close);
        return;
    }
    // Appending is allowed in the middle of a path, but painting or clipping here is not, because
    // its operators would mix with the unfinished path.
    requireScope(InPage);
    if (obj.segments.empty())
        return;
    auto& cs = page().content();
    // Clipping takes precedence: fill, stroke, colours and line width are not looked at in this
    // case. No q is written, since the matching Q would end the clip at once.
    if (clip) {
        // The clip stays in force for what the caller draws next.
        emitPathSegments(obj, x, y, close);
        cs.op("W n");
        return;
    }
    if (!fill && !stroke)
        return;
    cs.op("q");
    // The tracked state is saved along with q. The colours and line width set below are then
    // forgotten on restore, just as Q drops them in the stream.
    page().save();
    if (opts.has("fillcolor"))
        applyColor(parseColorOption(opts, "fillcolor"), false);
    if (opts.has("strokecolor"))
        applyColor(parseColorOption(opts, "strokecolor"), true);
    if (opts.has("linewidth")) {
        double w = opts.getNumber("linewidth", 1);
        if (w < 0)
            opts.badValue(*opts.find("linewidth"), "must not be negative");
        setState(cs, page().state().lineWidth, w, "w");
    }
    emitPathSegments(obj, x, y, close);
    // B fills and then strokes in one go, so the outline is written once for both.
    cs.op(fill && stroke ? "B" : fill ? "f" : "S");
    page().restore();
    cs.op("Q");
}

void Instance::deletePath(int path)
{
    paths_.get(path);
    paths_.remove(path);
}

// --- colour ---

Color Instance::parseColorOption(const OptionList& list, std::string_view key)
{
    const OptionItem* item = list.find(key);
    if (!item || item->bare)
        fail("Option '" + std::string(key) + "' needs a colour in " + function_);
    // The two callbacks let the parser resolve spot colours against this instance: the first finds
    // a handle by name, the second tells whether a handle exists.
    return parseColor(
        item->value, "option '" + item->key + "' in " + function_,
        [this](const std::string& name) { return spotByName(name); },
        [this](int h) { return spots_.find(h) != nullptr; });
}

void Instance::applyColor(const Color& color, bool stroke)
{
    // Fill and stroke colour are tracked separately, and a colour already in force writes nothing.
    if ((stroke ? page().state().stroke : page().state().fill) == color)
        return;
    auto& cs = page().content();
    switch (color.space) {
    case ColorSpaceKind::Gray:
        cs.op({color.c[0]}, stroke ? "G" : "g");
        break;
    case ColorSpaceKind::RGB:
        cs.op({color.c[0], color.c[1], color.c[2]}, stroke ? "RG" : "rg");
        break;
    case ColorSpaceKind::CMYK:
        cs.op({color.c[0], color.c[1], color.c[2], color.c[3]}, stroke ? "K" : "k");
        break;
    // The operators for gray, RGB and CMYK select the space and the colour at once. A spot colour
    // takes two steps: select its colour space, then set the tint, held in the first component.
    case ColorSpaceKind::Spot: {
        SpotColor& spot = spots_.get(color.spot);
        cs.nameOp(page().resourceName("ColorSpace", spot.colorSpace), stroke ? "CS" : "cs");
        cs.op({color.c[0]}, stroke ? "SCN" : "scn");
        break;
    }
    }
    if (stroke)
        page().state().stroke = color;
    else
        page().state().fill = color;
}

void Instance::setColor(std::string_view fstype, std::string_view space, double c1, double c2, double c3,
                        double c4)
{
    requireScope(InDocument | InPage);
    std::string type = toLower(fstype);
    if (type != "fill" && type != "stroke" && type != "fillstroke" && type != "both")
        fail("Unknown colour target '" + std::string(fstype) + "' in " + function_);
    std::string sp = toLower(space);
    Color color;
    auto check = [&](std::initializer_list<double> values) {
        // The negated test also rejects NaN, for which both comparisons are false.
        for (double v : values)
            if (!(v >= 0 && v <= 1))
                fail("Colour value " + formatNumber(v) + " out of range 0..1 in " + function_);
    };
    if (sp == "gray") {
        check({c1});
        color.space = ColorSpaceKind::Gray;
        color.c = {c1, 0, 0, 0};
    } else if (sp == "rgb") {
        check({c1, c2, c3});
        color.space = ColorSpaceKind::RGB;
        color.c = {c1, c2, c3, 0};
    } else if (sp == "cmyk") {
        check({c1, c2, c3, c4});
        color.space = ColorSpaceKind::CMYK;
        color.c = {c1, c2, c3, c4};
    } else if (sp == "spot") {
        // For a spot colour, c1 carries the handle and c2 the tint. The handle must be a whole
        // number: 2.5 is cut to 2, differs from c1 and is refused.
        int handle = static_cast<int>(c1);
        if (handle != c1 || !spots_.find(handle))
            fail("Invalid spot colour handle " + formatNumber(c1) + " in " + function_);
        check({c2});
        color.space = ColorSpaceKind::Spot;
        color.spot = handle;
        color.c = {c2, 0, 0, 0};
    } else {
        fail("Unknown colour space '" + std::string(space) + "' in " + function_);
    }
    // Both "fillstroke" and "both" pass these two tests and set the two colours.
    bool fill = type != "stroke", stroke = type != "fill";
    // Outside a page there is no content stream to write to. The fill colour is remembered for
    // makeSpotColor, and a stroke colour is checked but otherwise has no effect.
    if (scope_ == Scope::Document) {
        if (fill)
            documentFill_ = color;
        return;
    }
    if (fill)
        applyColor(color, false);
    if (stroke)
        applyColor(color, true);
}

// Returns the handle of the first spot colour with exactly this name, or -1 if there is none.
int Instance::spotByName(const std::string& name) const
{
    int found = -1;
    spots_.forEach([&](int h, const SpotColor& s) {
        if (found < 0 && s.name == name)
            found = h;
    });
    return found;
}

// Defines a spot colour whose full tint looks like the current fill colour. On a page that is the
// page's fill, otherwise the one setColor remembered for the document.
int Instance::makeSpotColor(std::string_view name)
{
    requireScope(InDocument | InPage);
    if (name.empty())
        fail(std::string("Empty spot colour name in ") + function_);
    std::string n(name);
    // A name is defined once. Asking again returns the same handle, even if the fill colour has
    // changed in between.
    if (int existing = spotByName(n); existing >= 0)
        return existing;
    Color alt = scope_ == Scope::Document ? documentFill_ : page().state().fill;
    // The alternate must be a plain gray, RGB or CMYK colour, so a spot fill is first converted
    // using its own alternate and tint.
    if (alt.space == ColorSpaceKind::Spot) {
        const SpotColor& base = spots_.get(alt.spot);
        double tint = alt.c[0];
        Color scaled = base.alternate;
        // CMYK counts ink, so the tint scales it directly: 0.8 at half tint gives 0.4. Gray and
        // RGB count light, so the distance to white is scaled instead: 0.2 at half tint gives 0.6.
        for (double& c : scaled.c)
            c = scaled.space == ColorSpaceKind::CMYK ? c * tint : 1 - (1 - c) * tint;
        alt = scaled;
    }
    auto fn = QPDFObjectHandle::newDictionary();
    // Type 2 interpolates between C0 and C1, and with N = 1 it does so linearly. C0 is the colour
    // at tint 0, which is plain white in each space, and C1 the alternate at full tint.
    fn.replaceKey("/FunctionType", QPDFObjectHandle::newInteger(2));
    fn.replaceKey("/Domain", numberArray({0, 1}));
    fn.replaceKey("/N", QPDFObjectHandle::newInteger(1));
    std::string altSpace;
    switch (alt.space) {
    case ColorSpaceKind::Gray:
        altSpace = "/DeviceGray";
        fn.replaceKey("/C0", numberArray({1}));
        fn.replaceKey("/C1", numberArray({alt.c[0]}));
        break;
    case ColorSpaceKind::RGB:
        altSpace = "/DeviceRGB";
        fn.replaceKey("/C0", numberArray({1, 1, 1}));
        fn.replaceKey("/C1", numberArray({alt.c[0], alt.c[1], alt.c[2]}));
        break;
    // What is left here is CMYK, since a spot colour was converted above.
    default:
        altSpace = "/DeviceCMYK";
        fn.replaceKey("/C0", numberArray({0, 0, 0, 0}));
        fn.replaceKey("/C1", numberArray({alt.c[0], alt.c[1], alt.c[2], alt.c[3]}));
        break;
    }
    QPDF& pdf = document().pdf();
    // PDF fixes the order of the entries: the family, the colorant name, the alternate space and
    // the function that maps a tint into it.
    auto cs = QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
        QPDFObjectHandle::newName("/Separation"), QPDFObjectHandle::newName("/" + n),
        QPDFObjectHandle::newName(altSpace), fn});
    auto spot = std::make_unique<SpotColor>();
    spot->name = n;
    // As an indirect object, the colour space is stored once and can be referred to from the
    // resources of several pages.
    spot->colorSpace = pdf.makeIndirectObject(cs);
    spot->alternate = alt;
    return spots_.add(std::move(spot));
}

// --- layers ---

int Instance::defineLayer(std::string_view name, std::string_view optlist)
{
    requireScope(InDocument | InPage);
    auto opts = parseOptions(optlist);
    opts.allowOnly({"initialviewstate", "initialprintstate", "intent"});
    if (name.empty())
        fail(std::string("Empty layer name in ") + function_);
    std::string intent = opts.getKeyword("intent", "", {"view", "design"});
    // PDF names are case-sensitive, so "view" becomes "View" and "design" becomes "Design". With
    // no intent given, the string stays empty.
    if (!intent.empty())
        intent[0] = static_cast<char>(intent[0] - 'a' + 'A');
    auto ocg = document().addLayer(std::string(name), opts.getBool("initialviewstate", true), intent);
    // The usage entry is written only on request, so that a layer without it carries no print
    // state of its own.
    if (opts.has("initialprintstate")) {
        auto print = QPDFObjectHandle::newDictionary();
        print.replaceKey("/PrintState",
                         QPDFObjectHandle::newName(opts.getBool("initialprintstate", true) ? "/ON" : "/OFF"));
        auto usage = QPDFObjectHandle::newDictionary();
        usage.replaceKey("/Print", print);
        // QPDF handles share the object they refer to, so this changes the very layer that
        // addLayer returned.
        ocg.replaceKey("/Usage", usage);
    }
    auto layer = std::make_unique<LayerHandle>();
    layer->ocg = ocg;
    return layers_.add(std::move(layer));
}

void Instance::beginLayer(int layer)
{
    requireScope(InPage);
    LayerHandle& l = layers_.get(layer);
    page().content().raw("/OC /" + page().resourceName("Properties", l.ocg) + " BDC\n");
    // Counts the marked-content sections begun with BDC, so that each can be given its EMC.
    page().openLayers++;
}

// Ends all layers open on the page, not just the innermost one: after two calls of beginLayer, one
// endLayer writes two EMC operators.
void Instance::endLayer()
{
    requireScope(InPage);
    endLayersOnPage();
}

// Makes no scope check, unlike endLayer. With no layer open it writes nothing, and afterwards the
// counter is back at zero.
void Instance::endLayersOnPage()
{
    PageBuilder& pg = page();
    for (; pg.openLayers > 0; --pg.openLayers)
        pg.content().op("EMC");
}

} // namespace pdfe
