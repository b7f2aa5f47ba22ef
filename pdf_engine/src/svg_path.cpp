/*
 * Turns SVG path text into moveto, lineto, cubic and close segments in absolute coordinates. The
 * parser loop takes one command at a time from a cursor over the text, resolves relative and
 * shorthand forms against the current point it tracks, and appends the result. Elliptical arcs are
 * first converted from endpoints to centre and angles, then cut into cubics by the same arc
 * routine that is offered to outside callers. Malformed text and results that are not finite end
 * in fail().
 */
#include "svg_path.h"

#include "engine_error.h"
#include "text_util.h"

#include <cmath>
#include <numbers>

namespace pdfe {

// Appends curves only, no moveto: the path must already stand at the arc's start point.
void appendArc(std::vector<PathSegment>& out, double cx, double cy, double rx, double ry,
               double a0, double a1)
{
    double sweep = a1 - a0;
    // Callers sweep at most a turn or two; anything else (or NaN) would make no arc.
    if (!std::isfinite(a0) || !std::isfinite(sweep) || std::fabs(sweep) > 4 * std::numbers::pi)
        fail("Arc angles out of range");
    // One curve covers at most a quarter turn. The 1e-9 absorbs rounding, so a half turn gives 2
    // pieces and not 3; the minimum of 1 keeps a zero sweep from dividing by zero.
    int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    double step = sweep / n;
    // Length of the control arms relative to the radius, about 0.5523 for a quarter turn. It takes
    // the sign of step, which turns the arms round for a clockwise arc.
    double k = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < n; ++i) {
        double t0 = a0 + step * i, t1 = t0 + step;
        double c0 = std::cos(t0), s0 = std::sin(t0), c1 = std::cos(t1), s1 = std::sin(t1);
        out.push_back({'c',
                       {cx + rx * (c0 - k * s0), cy + ry * (s0 + k * c0), cx + rx * (c1 + k * s1),
                        cy + ry * (s1 - k * c1), cx + rx * c1, cy + ry * s1}});
    }
}

namespace {

// Cursor over the path text, which it does not own. Reads consume what they return, so the order
// of the calls decides which value is which.
class SvgPathReader {
public:
    explicit SvgPathReader(std::string_view d) : d_(d) {}

    void skipSeparators()
    {
        while (pos_ < d_.size() && (isBlank(d_[pos_]) || d_[pos_] == ','))
            ++pos_;
    }
    bool atEnd()
    {
        skipSeparators();
        return pos_ >= d_.size();
    }
    bool nextIsNumber()
    {
        skipSeparators();
        if (pos_ >= d_.size())
            return false;
        char c = d_[pos_];
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
    }
    // Reads without a bounds check: call it only after atEnd() returned false.
    char command()
    {
        skipSeparators();
        return d_[pos_++];
    }
    // Takes the longest number at the cursor, so values may touch: "10-5" reads as 10 and -5,
    // "1.5.5" as 1.5 and .5.
    double number()
    {
        skipSeparators();
        double v = 0;
        // Most path numbers are plain decimals, read in one pass; an exponent
        // after one makes it the general case below.
        if (size_t n = readDecimalPrefix(d_.substr(pos_), v);
            n > 0 && !(pos_ + n < d_.size() && (d_[pos_ + n] == 'e' || d_[pos_ + n] == 'E'))) {
            pos_ += n;
            return v;
        }
        size_t start = pos_;
        if (pos_ < d_.size() && (d_[pos_] == '-' || d_[pos_] == '+'))
            ++pos_;
        bool dot = false;
        while (pos_ < d_.size() && ((d_[pos_] >= '0' && d_[pos_] <= '9') || (d_[pos_] == '.' && !dot))) {
            if (d_[pos_] == '.')
                dot = true;
            ++pos_;
        }
        if (pos_ < d_.size() && (d_[pos_] == 'e' || d_[pos_] == 'E')) {
            size_t save = pos_++;
            if (pos_ < d_.size() && (d_[pos_] == '-' || d_[pos_] == '+'))
                ++pos_;
            if (pos_ < d_.size() && d_[pos_] >= '0' && d_[pos_] <= '9') {
                while (pos_ < d_.size() && d_[pos_] >= '0' && d_[pos_] <= '9')
                    ++pos_;
            } else {
                // An "e" without digits after it is no exponent: step back to it and leave it as
                // the next command.
                pos_ = save;
            }
        }
        if (!parseNumber(d_.substr(start, pos_ - start), v))
            fail("Bad SVG path data near '" + std::string(d_.substr(start, 20)) + "'");
        return v;
    }
    // Reads exactly one character, because flags may be written without separators: in "0110" the
    // flags are 0 and 1 and the next number is 10. number() would take all four digits.
    bool flag()
    {
        skipSeparators();
        if (pos_ < d_.size() && (d_[pos_] == '0' || d_[pos_] == '1'))
            return d_[pos_++] == '1';
        fail("Bad SVG arc flag in path data");
    }

private:
    std::string_view d_;
    size_t pos_ = 0;
};

// SVG elliptical arc (endpoint form) to Bézier segments.
void svgArc(std::vector<PathSegment>& out, double x1, double y1, double rx, double ry, double phiDeg,
            bool large, bool sweep, double x2, double y2)
{
    // These cases have no usable ellipse, and the divisions by the radii and by den below would
    // fail on them.
    if (rx == 0 || ry == 0 || (x1 == x2 && y1 == y2)) {
        out.push_back({'l', {x2, y2}});
        return;
    }
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    double phi = phiDeg * std::numbers::pi / 180;
    double cp = std::cos(phi), sp = std::sin(phi);
    double dx = (x1 - x2) / 2, dy = (y1 - y2) / 2;
    double x1p = cp * dx + sp * dy, y1p = -sp * dx + cp * dy;
    double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    // Radii too small to span the endpoints grow until they just do: endpoints 10 apart with radii
    // of 1 give lambda 25, so both radii become 5.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    // Tested after the scaling, since that can overflow too; a NaN lambda skips the branch above
    // and is caught here.
    if (!std::isfinite(lambda) || !std::isfinite(rx * rx * ry * ry))
        fail("SVG arc radii out of range in path data");
    double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    // Two ellipses fit the endpoints, and the sign picks the centre the flags ask for. After
    // scaling num should be zero but may round below it, hence the max before the root.
    double coef = std::sqrt(std::max(0.0, num / den)) * (large == sweep ? -1 : 1);
    double cxp = coef * rx * y1p / ry, cyp = -coef * ry * x1p / rx;
    double cx = cp * cxp - sp * cyp + (x1 + x2) / 2, cy = sp * cxp + cp * cyp + (y1 + y2) / 2;
    auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    double t1 = angle(1, 0, (x1p - cxp) / rx, (y1p - cyp) / ry);
    double dt = angle((x1p - cxp) / rx, (y1p - cyp) / ry, (-x1p - cxp) / rx, (-y1p - cyp) / ry);
    // atan2 gives the shorter way round; a full turn is added or taken off when that runs against
    // the sweep flag, so a quarter turn forward becomes three quarters back.
    if (!sweep && dt > 0)
        dt -= 2 * std::numbers::pi;
    else if (sweep && dt < 0)
        dt += 2 * std::numbers::pi;
    // Built unrotated around the origin, then rotated and moved: control points transform along
    // with their curve.
    std::vector<PathSegment> unit;
    appendArc(unit, 0, 0, rx, ry, t1, t1 + dt);
    for (auto& s : unit) {
        for (int i = 0; i < 6; i += 2) {
            double x = s.v[i], y = s.v[i + 1];
            s.v[i] = cp * x - sp * y + cx;
            s.v[i + 1] = sp * x + cp * y + cy;
        }
        out.push_back(s);
    }
    // Puts the end exactly on the requested point, where the caller continues, instead of one that
    // carries rounding errors.
    out.back().v[4] = x2;
    out.back().v[5] = y2;
}

} // namespace

std::vector<PathSegment> parseSvgPath(std::string_view d, bool closeAll)
{
    SvgPathReader r(d);
    std::vector<PathSegment> out;
    // Current point, then the start of the subpath, to which a close returns. The last control
    // point below is shared by cubic and quadratic curves, so it means something only together
    // with lastCmd.
    double cx = 0, cy = 0, sx = 0, sy = 0;
    double lastCtrlX = 0, lastCtrlY = 0;
    char lastCmd = 0;
    bool open = false;
    auto closeSubpath = [&] {
        if (open && (out.empty() || out.back().op != 'h'))
            out.push_back({'h', {}});
        open = false;
        cx = sx;
        cy = sy;
    };
    char cmd = 0;
    while (!r.atEnd()) {
        // A number in place of a command repeats the previous one: "L1 1 2 2" draws two lines.
        if (!r.nextIsNumber()) {
            cmd = r.command();
        } else if (cmd == 0) {
            fail("SVG path data must start with a command");
        } else if (cmd == 'M') {
            cmd = 'L'; // further pairs after a moveto are linetos
        } else if (cmd == 'm') {
            cmd = 'l';
        }
        // Checked before the command is drawn: an arc from nowhere is not computed at all.
        if (out.empty() && std::string_view("LlHhVvCcSsQqTtAa").find(cmd) != std::string_view::npos)
            fail("SVG path data must start with a moveto");
        const size_t drawnBefore = out.size();
        bool rel = cmd >= 'a' && cmd <= 'z';
        // Captured before closeSubpath() can move the current point: with closeAll, "m0 0 10 0 m5
        // 5" still starts its second subpath at 15,5.
        double ox = rel ? cx : 0, oy = rel ? cy : 0;
        switch (cmd) {
        case 'M': case 'm': {
            double x = r.number() + ox, y = r.number() + oy;
            if (closeAll)
                closeSubpath();
            out.push_back({'m', {x, y}});
            cx = sx = x;
            cy = sy = y;
            open = true;
            break;
        }
        case 'L': case 'l': case 'H': case 'h': case 'V': case 'v': {
            double x = cx, y = cy;
            if (cmd == 'L' || cmd == 'l') {
                x = r.number() + ox;
                y = r.number() + oy;
            } else if (cmd == 'H' || cmd == 'h') {
                x = r.number() + ox;
            } else {
                y = r.number() + oy;
            }
            out.push_back({'l', {x, y}});
            cx = x;
            cy = y;
            break;
        }
        case 'C': case 'c': case 'S': case 's': {
            double x1, y1;
            if (cmd == 'C' || cmd == 'c') {
                x1 = r.number() + ox;
                y1 = r.number() + oy;
            } else {
                // The first control point mirrors the previous one about the current point: 8
                // before a current 10 gives 12. After anything but a cubic it is the current point
                // itself.
                bool prevCubic = lastCmd == 'C' || lastCmd == 'c' || lastCmd == 'S' || lastCmd == 's';
                x1 = prevCubic ? 2 * cx - lastCtrlX : cx;
                y1 = prevCubic ? 2 * cy - lastCtrlY : cy;
            }
            double x2 = r.number() + ox, y2 = r.number() + oy;
            double x = r.number() + ox, y = r.number() + oy;
            out.push_back({'c', {x1, y1, x2, y2, x, y}});
            lastCtrlX = x2;
            lastCtrlY = y2;
            cx = x;
            cy = y;
            break;
        }
        case 'Q': case 'q': case 'T': case 't': {
            double qx, qy;
            if (cmd == 'Q' || cmd == 'q') {
                qx = r.number() + ox;
                qy = r.number() + oy;
            } else {
                bool prevQuad = lastCmd == 'Q' || lastCmd == 'q' || lastCmd == 'T' || lastCmd == 't';
                // The mirrored point is stored again below, so a run of T commands keeps
                // reflecting from one to the next.
                qx = prevQuad ? 2 * cx - lastCtrlX : cx;
                qy = prevQuad ? 2 * cy - lastCtrlY : cy;
            }
            double x = r.number() + ox, y = r.number() + oy;
            // The same curve as a cubic, each control point two thirds of the way from an end to
            // the quadratic one: from 0 to 9 with control 3 gives 2 and 5.
            out.push_back({'c', {cx + 2.0 / 3 * (qx - cx), cy + 2.0 / 3 * (qy - cy), x + 2.0 / 3 * (qx - x),
                                 y + 2.0 / 3 * (qy - y), x, y}});
            lastCtrlX = qx;
            lastCtrlY = qy;
            cx = x;
            cy = y;
            break;
        }
        case 'A': case 'a': {
            double rx = r.number(), ry = r.number(), phi = r.number();
            bool large = r.flag(), sweep = r.flag();
            double x = r.number() + ox, y = r.number() + oy;
            svgArc(out, cx, cy, rx, ry, phi, large, sweep, x, y);
            cx = x;
            cy = y;
            break;
        }
        case 'Z': case 'z':
            // A repeated z adds no second close, as open is already false.
            if (open && (out.empty() || out.back().op != 'h'))
                out.push_back({'h', {}});
            open = false;
            cx = sx;
            cy = sy;
            // Numbers directly after a close have no command to repeat and are refused.
            cmd = 0;
            break;
        default:
            fail(std::string("Unknown SVG path command '") + cmd + "'");
        }
        // Finite inputs can still overflow when added to the current point. Only this command's
        // segments are checked, as earlier ones already passed.
        for (size_t i = drawnBefore; i < out.size(); ++i) {
            for (double v : out[i].v) {
                if (!std::isfinite(v))
                    fail("SVG path data out of range");
            }
        }
        lastCmd = cmd;
    }
    if (closeAll)
        closeSubpath();
    return out;
}

} // namespace pdfe
