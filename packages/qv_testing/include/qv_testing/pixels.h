#pragma once

// Pixel checks for tests that grab real widgets: is a text readable on its ground?
#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>

// Relative luminance of a colour (sRGB), 0 for black to 1 for white.
inline double relativeLuminance(const QColor& c) {
    auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Contrast ratio of two colours, 1 (same) to 21 (black on white).
inline double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast of any pixel in `area` of `image` against `ground`: a text drawn
// there reads when this is high (4.5 and above is readable body text).
inline double strongestContrast(const QImage& image, const QRect& area, const QColor& ground) {
    double best = 1;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            best = std::max(best, contrastRatio(image.pixelColor(x, y), ground));
        }
    }
    return best;
}
