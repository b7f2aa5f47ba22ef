#pragma once

#include <pkg_pdflib/box_placement.h>

#include <string_view>

// A page's media box.
class MediaBox : public BoxPlacement {
public:
    MediaBox(double x, double y, double width, double height)
        : BoxPlacement(Kind::mediaBox, x, y, width, height) {}

    // "llx lly urx ury", braces allowed, numbers separated by single blanks;
    // throws std::invalid_argument for anything else.
    static MediaBox fromString(std::string_view text);
};

template <>
struct std::hash<MediaBox> : std::hash<BoxPlacement> {};
