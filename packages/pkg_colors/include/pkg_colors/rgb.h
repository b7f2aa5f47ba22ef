#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A colour as red, green and blue with an alpha of 0..255 (255 opaque). The channels are
// stored as given (a parsed value may lie outside 0..255) and clamped to 0..255 when read;
// alpha is never clamped.
class RGB {
public:
    RGB(int64_t alpha, int64_t red, int64_t green, int64_t blue)
        : alpha_(alpha), red_(red), green_(green), blue_(blue) {}

    // A colour name of the tables, a hexadecimal colour ("#FF0000", "80FF0000"), a list such
    // as "rgb(255, 0, 0)" or "rgb(50%, 10%, 0)", or "transparent" in any case. The empty text
    // is opaque black; unreadable channels read 0. Never throws.
    static RGB fromString(std::string_view text);

    int64_t alpha() const { return alpha_; }
    int64_t red() const { return clamp(red_); }
    int64_t green() const { return clamp(green_); }
    int64_t blue() const { return clamp(blue_); }
    // The values as stored, before clamping.
    int64_t rawRed() const { return red_; }
    int64_t rawGreen() const { return green_; }
    int64_t rawBlue() const { return blue_; }

    // The grey of equal brightness (0.299 R + 0.587 G + 0.114 B, truncated), same alpha.
    RGB monochrome() const;
    // Opaque white on colours whose grey is 160 or less, opaque black above.
    RGB mostContrastingBlackOrWhite() const;

    // Red, green, blue (clamped), then alpha. Returns -1, 0 or 1.
    int compareTo(const RGB& other) const;
    bool operator==(const RGB& other) const { return compareTo(other) == 0; }

    // "255, 0, 0" and "RGB(255, 0, 0)"; no alpha.
    std::string toValues() const;
    std::string toString() const;

private:
    static int64_t clamp(int64_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

    int64_t alpha_;
    int64_t red_;
    int64_t green_;
    int64_t blue_;
};
