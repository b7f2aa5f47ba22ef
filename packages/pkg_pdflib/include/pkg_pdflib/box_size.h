#pragma once

#include <cstddef>
#include <string>

// A width and a height in PDF points.
class BoxSize {
public:
    BoxSize(double width, double height) : width(width), height(height) {}

    double width;
    double height;

    // Both exactly 0; a size that is not a number is not empty.
    bool isEmpty() const { return width == 0 && height == 0; }
    std::string toString() const;  // "BoxSize(width: 1.0, height: 2.0)"
    bool operator==(const BoxSize&) const = default;
    std::size_t hash() const;
};

template <>
struct std::hash<BoxSize> {
    std::size_t operator()(const BoxSize& value) const noexcept { return value.hash(); }
};
