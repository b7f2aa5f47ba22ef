#pragma once

#include <cstdint>
#include <string>

// A colour as hue (degrees), saturation and lightness (0..1) with an alpha of 0..255.
// The fields are read as stored.
class HSL {
public:
    HSL(int64_t alpha, double hue, double saturation, double lightness)
        : alpha_(alpha), hue_(hue), saturation_(saturation), lightness_(lightness) {}

    int64_t alpha() const { return alpha_; }
    double hue() const { return hue_; }
    double saturation() const { return saturation_; }
    double lightness() const { return lightness_; }

    // Hue, saturation, lightness, then alpha; doubles in a total order (-0.0 before 0.0, NaN
    // after every number and equal to itself). Returns -1, 0 or 1.
    int compareTo(const HSL& other) const;
    bool operator==(const HSL& other) const { return compareTo(other) == 0; }

    // "180.0, 1.0, 0.25098039215686274": each value in its shortest round-trip form.
    std::string toValues() const;
    // "HSL(" + toValues() + ")"; no alpha.
    std::string toString() const;

private:
    int64_t alpha_;
    double hue_;
    double saturation_;
    double lightness_;
};
