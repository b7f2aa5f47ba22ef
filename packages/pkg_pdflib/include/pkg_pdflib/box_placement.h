#pragma once

#include <pkg_pdflib/box_position.h>
#include <pkg_pdflib/box_size.h>

#include <cstddef>
#include <string>

// A rectangle: position (the lower-left corner for page boxes) and size.
// Placements of different kinds (plain, MediaBox, TrimBox) are never equal.
class BoxPlacement {
public:
    BoxPlacement(double x, double y, double width, double height)
        : BoxPlacement(Kind::placement, x, y, width, height) {}

    // A placement holding copies of the given position and size.
    static BoxPlacement fromObjects(const BoxPosition& position, const BoxSize& size);

    BoxPosition position;
    BoxSize size;

    std::string toString() const;
    bool operator==(const BoxPlacement& other) const {
        return kind_ == other.kind_ && position == other.position && size == other.size;
    }
    std::size_t hash() const;

protected:
    enum class Kind { placement, mediaBox, trimBox };
    BoxPlacement(Kind kind, double x, double y, double width, double height)
        : position(x, y), size(width, height), kind_(kind) {}

private:
    Kind kind_;
};

template <>
struct std::hash<BoxPlacement> {
    std::size_t operator()(const BoxPlacement& value) const noexcept { return value.hash(); }
};
