/*
 * Converts a QColor to the colour library's RGB, lets the library do the work and converts the
 * result back. Darkening and lightening share one path, shift, while fromText computes its
 * channels directly from a hash.
 */
#include "pkg_core_ui/color_extension.h"

#include <cmath>
#include <cstdint>

#include "pkg_colors/color_conversions.h"
#include "pkg_core/double_extension.h"

namespace {

int percentOf(int amount) {
    // The library takes percentages: 75 of 255 is 29.41, so 29.
    return static_cast<int>(std::round(amount / 255.0 * 100.0));  // halves away from zero
}

template <class Op>
QColor shift(const QColor& color, int amount, Op op) {
    const RGB base = ColorExtension::toRGB(color);
    // The operation sees an opaque colour; the original alpha is put back afterwards.
    const RGB opaque(255, base.red(), base.green(), base.blue());
    const RGB moved = op(opaque, percentOf(amount));
    QColor out = RgbExtension::toColor(moved);
    out.setAlpha(static_cast<int>(base.alpha()));
    return out;
}

}  // namespace

namespace ColorExtension {

RGB toRGB(const QColor& color) {
    // RGB takes alpha first, QColor takes it last.
    return RGB(DoubleExtension::toInt8(color.alphaF()), DoubleExtension::toInt8(color.redF()),
               DoubleExtension::toInt8(color.greenF()), DoubleExtension::toInt8(color.blueF()));
}

QColor fromText(const QString& text) {
    // Wrapping signed arithmetic, done in unsigned to stay defined.
    std::uint64_t h = 0;
    for (QChar c : text) h = h * 31u + c.unicode();
    const auto signedHash = static_cast<std::int64_t>(h);
    // Negated as unsigned, because the smallest int64 has no positive counterpart.
    const std::uint64_t magnitude =
        signedHash < 0 ? std::uint64_t(0) - h : static_cast<std::uint64_t>(signedHash);
    const std::uint64_t v = magnitude % 16777216u;
    // The low byte goes to green and the middle one to blue: "ab" hashes to 97 * 31 + 98 = 3105
    // (0x0C21), giving red 0, green 33, blue 12.
    return QColor(static_cast<int>((v >> 16) & 0xFF), static_cast<int>(v & 0xFF),
                  static_cast<int>((v >> 8) & 0xFF));
}

QColor darken(const QColor& color, int amount) {
    // The leading :: picks the library's function on RGB, not this one.
    return shift(color, amount, [](const RGB& c, int p) { return ::darken(c, p); });
}

QColor lighten(const QColor& color, int amount) {
    return shift(color, amount, [](const RGB& c, int p) { return ::lighten(c, p); });
}

QColor mostContrastingBlackOrWhite(const QColor& color) {
    return RgbExtension::toColor(toRGB(color).mostContrastingBlackOrWhite());
}

QColor monochrome(const QColor& color) { return RgbExtension::toColor(toRGB(color).monochrome()); }

}  // namespace ColorExtension

namespace RgbExtension {

QColor toColor(const RGB& rgb) {
    return QColor(static_cast<int>(rgb.red() & 0xFF), static_cast<int>(rgb.green() & 0xFF),
                  static_cast<int>(rgb.blue() & 0xFF), static_cast<int>(rgb.alpha() & 0xFF));
}

}  // namespace RgbExtension
