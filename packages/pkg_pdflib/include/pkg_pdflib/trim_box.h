/*
 * Gives trim boxes their own type over BoxPlacement while reusing the hash of that base.
 */
#pragma once

#include <pkg_pdflib/box_placement.h>

// A page's trim box.
class TrimBox : public BoxPlacement {
public:
    TrimBox(double x, double y, double width, double height)
        : BoxPlacement(Kind::trimBox, x, y, width, height) {}
};

template <>
struct std::hash<TrimBox> : std::hash<BoxPlacement> {};
