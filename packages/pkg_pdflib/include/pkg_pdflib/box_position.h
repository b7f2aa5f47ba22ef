/*
 * Pairs two public doubles with exact memberwise equality, and a std::hash specialisation forwards
 * to hash() so points can key unordered containers.
 */
#pragma once

#include <cstddef>
#include <string>

// A point in PDF points.
class BoxPosition {
public:
    BoxPosition(double x, double y) : x(x), y(y) {}

    double x;
    double y;

    std::string toString() const;  // "BoxPosition(x: 0.0, y: 0.0)"
    bool operator==(const BoxPosition&) const = default;
    std::size_t hash() const;
};

template <>
struct std::hash<BoxPosition> {
    std::size_t operator()(const BoxPosition& value) const noexcept { return value.hash(); }
};
