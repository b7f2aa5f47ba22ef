/*
 * Orders HSL colours and writes them as text, both from the stored fields. Equality rests on the
 * same comparison, so a colour holding NaN still equals itself.
 */
#include <pkg_colors/hsl.h>
#include <pkg_core/double_extension.h>

#include <cmath>

#include "number_text.h"

namespace {

// Total order of doubles: -0.0 < 0.0, NaN after every number and equal to NaN.
int compareDoubles(double a, double b) {
    // NaN goes first, since < and > are both false for it and it would pass as equal to any
    // number.
    if (std::isnan(a) || std::isnan(b)) {
        if (std::isnan(a) && std::isnan(b)) return 0;
        return std::isnan(a) ? 1 : -1;
    }
    if (a < b) return -1;
    if (a > b) return 1;
    // The two zeros compare equal, so the sign bit has to decide.
    if (a == 0 && std::signbit(a) != std::signbit(b)) return std::signbit(a) ? -1 : 1;
    return 0;
}

}  // namespace

int HSL::compareTo(const HSL& other) const {
    if (int c = compareDoubles(hue_, other.hue_)) return c;
    if (int c = compareDoubles(saturation_, other.saturation_)) return c;
    if (int c = compareDoubles(lightness_, other.lightness_)) return c;
    return alpha_ < other.alpha_ ? -1 : alpha_ > other.alpha_ ? 1 : 0;
}

std::string HSL::toValues() const {
    return doubleToString(hue_) + ", " + doubleToString(saturation_) + ", " + doubleToString(lightness_);
}

std::string HSL::toString() const { return "HSL(" + toValues() + ")"; }
