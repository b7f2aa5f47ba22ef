#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace pdfe {

struct PathSegment {
    char op; // 'm', 'l', 'c', 'h'
    std::array<double, 6> v{};
};

// SVG path data (M L H V C S Q T A Z, absolute and relative) as path segments.
// `closeAll` closes every subpath. Throws on malformed data.
std::vector<PathSegment> parseSvgPath(std::string_view d, bool closeAll);

// Cubic Bézier segments for an arc of the circle/ellipse around (cx, cy),
// counter-clockwise from a0 to a1 (radians, a1 may be below a0 for clockwise).
void appendArc(std::vector<PathSegment>& out, double cx, double cy, double rx, double ry,
               double a0, double a1);

} // namespace pdfe
