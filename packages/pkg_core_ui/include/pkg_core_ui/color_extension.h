#pragma once

#include <QColor>
#include <QString>

#include "pkg_colors/rgb.h"

// Colour helpers on QColor, computed through the colour library so every screen derives
// the same values from the same brand colours.
namespace ColorExtension {

// Channels x * 255, rounded, low 8 bits.
RGB toRGB(const QColor& color);
// A stable colour for any text (hash of its UTF-16 code units); "" gives black.
QColor fromText(const QString& text);
// Amounts on a 0..255 scale; the colour's own alpha is kept.
QColor darken(const QColor& color, int amount);
QColor lighten(const QColor& color, int amount = 75);
// Opaque black or white, whichever stands out more.
QColor mostContrastingBlackOrWhite(const QColor& color);
QColor monochrome(const QColor& color);

}  // namespace ColorExtension

namespace RgbExtension {
QColor toColor(const RGB& rgb);
}
