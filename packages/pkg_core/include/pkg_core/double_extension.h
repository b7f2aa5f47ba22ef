#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace DoubleExtension {

// |value - other| < 1e-9; false when the difference is not a number.
bool equals(double value, double other);
// Rounded to 6 decimals, halves away from zero. Throws std::domain_error for
// values that are not finite.
double toPrecisionV1(double value);
// value * 255 rounded (halves away from zero), low 8 bits kept (wraps).
// Throws std::domain_error for values that are not finite.
int toInt8(double value);

// The one way numbers are read from text, whatever the process locale (a Dutch
// locale makes the C library read "0.55" as 0). Reads the number at the start
// of `text` as strtod does in the "C" locale: white space, sign, decimal or
// "0x" hexadecimal digits with fraction and exponent, "inf", "nan". Too large
// gives +-HUGE_VAL, too small +-0. Returns the characters read, 0 for none.
std::size_t readDouble(std::string_view text, double& out);
// The whole text (white space before it allowed) as readDouble reads it.
std::optional<double> parseDouble(std::string_view text);
// Fixed notation with exactly `decimals` decimals and "." as the separator.
std::string toFixed(double value, int decimals);

}  // namespace DoubleExtension

// The one way numbers become text in option lists, colour texts and logs:
// the shortest text that reads back as the same double, whole values with
// ".0" (1.0, 595.0), exponent form ("1e-7", "1e+21") only below 1e-6 and from
// 1e21 up; "NaN", "Infinity", "-Infinity".
std::string doubleToString(double value);
