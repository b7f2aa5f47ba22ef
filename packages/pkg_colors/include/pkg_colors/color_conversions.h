#pragma once

#include <pkg_colors/hsl.h>
#include <pkg_colors/rgb.h>

#include <string>
#include <string_view>

// Colour from hexadecimal digits ("FF0000", "#ff0000", "80FF0000"). "null" is opaque black.
// Digits that are not six long are logged on the "Colors" logger (INFO) and read as far as
// they go; three digits are read as the short form "#abc" = "#aabbcc".
RGB HEX2RGB(std::string_view text);

// The last six characters after the first "#", upper-cased; "transparent" (any case) stays
// "transparent".
std::string shortHex(std::string_view text);

// Conversions between the models; both results are opaque.
HSL RGB2HSL(const RGB& rgb);
RGB HSL2RGB(const HSL& hsl);

// Lightness raised or lowered by amount / 255 (255 covers the whole range), clamped to
// 0..1. The result is opaque whatever the colour's alpha.
RGB lighten(const RGB& color, int amount);
RGB darken(const RGB& color, int amount);
