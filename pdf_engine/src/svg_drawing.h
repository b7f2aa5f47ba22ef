#pragma once

#include "geometry.h"
#include "svg_path.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pdfe {

// A filled shape of a plain SVG drawing, in SVG user units.
struct SvgShape {
    std::vector<PathSegment> segments;
    double rgb[3] = {0, 0, 0};
};

// One positioned piece of text of a plain SVG drawing.
struct SvgText {
    std::string family;
    double size = 16;
    double rgb[3] = {0, 0, 0};
    char anchor = 's'; // 's'tart, 'm'iddle, 'e'nd
    double x = 0, y = 0;
    std::string text;
};

struct SvgItem {
    std::optional<SvgShape> shape;
    std::optional<SvgText> text;
};

// The plain SVG drawings our own barcodes and most simple graphics are:
// filled paths and rectangles, and text pieces each set at its own position.
// They are drawn straight into the document, so their text shares the
// document's fonts instead of bringing a font of its own each.
struct SvgDrawing {
    double width = 0, height = 0; // natural size in points
    Matrix toForm;                // SVG user units to the form's space
    std::vector<SvgItem> items;
};

// The drawing, or nothing when the file uses anything beyond that plain
// subset (it then goes through the full SVG renderer).
std::optional<SvgDrawing> readPlainSvg(std::string_view data);

} // namespace pdfe
