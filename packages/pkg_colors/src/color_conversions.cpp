/*
 * Reads hexadecimal colour texts and converts between RGB and HSL. Texts are first cut down to at
 * most six digits, then read pair by pair, with unreadable pairs giving 0 instead of an error.
 * Lightening and darkening go to HSL, shift the lightness and come back, so rounding happens once,
 * on the way back to channels.
 */
#include <pkg_colors/color_conversions.h>
#include <pkg_core/logger.h>
#include <pkg_core/string_extension.h>

#include <algorithm>
#include <cmath>

#include "number_text.h"

namespace {

// Gives an empty view past the end, where substr() would throw: with "FF00" the range 4 to 6 is
// empty and blue reads 0.
std::string_view clampedRange(std::string_view text, size_t from, size_t to) {
    if (from >= text.size()) return {};
    return text.substr(from, std::min(to, text.size()) - from);
}

// A lone digit counts as its own value, so "F" is 15 and not 255.
int64_t readPair(std::string_view pair) {
    if (pair.empty()) return 0;
    return colors_detail::parseInteger(pair, 16).value_or(0);
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Maps n to 0..1. Hues wrap while other ranges clamp: -90 of 360 becomes 270 / 360 = 0.75. The
// test near max comes before fmod, which would turn a full 100 into 0.
double bound01(double n, double max) {
    if (max != 360) n = std::min(max, std::max(0.0, n));
    if (std::fabs(n - max) < 0.000001) return 1.0;
    const double mod = std::fmod(n, max);
    return (mod < 0 ? mod + max : mod) / max;
}

// The callers pass t between -1/3 and 4/3, so a single step of 1 brings it back into 0..1.
double channel(double p, double q, double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0 / 6) return (q - p) * 6 * t + p;
    if (t < 1.0 / 2) return q;
    if (t < 2.0 / 3) return (q - p) * (2.0 / 3 - t) * 6 + p;
    return p;
}

// Lightening black by 51 adds 51 / 255 = 0.2 to lightness 0, giving 51 in each channel.
RGB withLightness(const RGB& color, double delta) {
    const HSL hsl = RGB2HSL(color);
    double l = hsl.lightness() + delta;
    l = std::min(1.0, std::max(0.0, l));
    return HSL2RGB(HSL(255, hsl.hue(), hsl.saturation(), l));
}

}  // namespace

std::string shortHex(std::string_view text) {
    if (StringExtension::equalsIgnoreCase(text, "transparent")) return "transparent";
    // Hex digits upper-cased byte by byte, so the text keeps its length.
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (const size_t hash = upper.find('#'); hash != std::string::npos) {
        upper.erase(0, hash + 1);
    }
    // Keeping the tail drops a leading alpha pair: "80FF0000" becomes "FF0000".
    return upper.size() > 6 ? upper.substr(upper.size() - 6) : upper;
}

RGB HEX2RGB(std::string_view text) {
    if (text == "null") return RGB(255, 0, 0, 0);
    std::string digits = shortHex(text);
    if (digits.size() != 6) {
        logging::Logger::get("Colors").log(
            logging::Level::INFO, [&] { return "colors Invalid hex color " + std::string(text); });
        // The short form #abc stands for #aabbcc.
        if (digits.size() == 3 && std::all_of(digits.begin(), digits.end(), isHexDigit)) {
            digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
        }
    }
    return RGB(255, readPair(clampedRange(digits, 0, 2)), readPair(clampedRange(digits, 2, 4)),
               readPair(clampedRange(digits, 4, 6)));
}

HSL RGB2HSL(const RGB& rgb) {
    const double r = static_cast<double>(rgb.red()) / 255.0;
    const double g = static_cast<double>(rgb.green()) / 255.0;
    const double b = static_cast<double>(rgb.blue()) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double lightness = (max + min) / 2;
    // Greys leave here, because d would be 0 and is a divisor below.
    if (max == min) return HSL(255, 0, 0, lightness);

    const double d = max - min;
    const double saturation = lightness > 0.5 ? d / (2 - max - min) : d / (max + min);
    double h;
    if (max == r) {
        // Adding 6 keeps the hue from going negative: (255, 0, 128) gives about -0.5 + 6 = 5.5
        // sixths, near 330 degrees.
        h = (g - b) / d + (g < b ? 6 : 0);
    } else if (max == g) {
        h = (b - r) / d + 2;
    } else {
        h = (r - g) / d + 4;
    }
    h /= 6;
    return HSL(255, h * 360, saturation, lightness);
}

RGB HSL2RGB(const HSL& hsl) {
    // Values no colour can have fall back to 0 instead of poisoning the channels: a hue
    // that is not finite, a saturation or lightness that is not a number.
    const double hue = std::isfinite(hsl.hue()) ? hsl.hue() : 0.0;
    const double saturation = std::isnan(hsl.saturation()) ? 0.0 : hsl.saturation();
    const double lightness = std::isnan(hsl.lightness()) ? 0.0 : hsl.lightness();

    const double h = bound01(hue, 360);
    const double s = bound01(saturation * 100, 100);
    const double l = bound01(lightness * 100, 100);
    double r;
    double g;
    double b;
    if (s == 0) {
        r = g = b = l;
    } else {
        // p and q are the lowest and highest channel values. For pure red (hue 0, saturation 1,
        // lightness 0.5) q is 1 and p is 0, so red takes q while green and blue end at p.
        const double q = l < 0.5 ? (s + 1) * l : (l + s) - s * l;
        const double p = l * 2 - q;
        r = channel(p, q, h + 1.0 / 3);
        g = channel(p, q, h);
        b = channel(p, q, h - 1.0 / 3);
    }
    using colors_detail::roundToInt64;
    return RGB(255, roundToInt64(r * 255), roundToInt64(g * 255), roundToInt64(b * 255));
}

RGB lighten(const RGB& color, int amount) { return withLightness(color, amount / 255.0); }

RGB darken(const RGB& color, int amount) { return withLightness(color, -(amount / 255.0)); }
