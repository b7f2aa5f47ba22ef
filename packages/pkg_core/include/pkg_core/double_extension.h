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

}  // namespace DoubleExtension

// The one way numbers become text in option lists, colour texts and logs:
// the shortest text that reads back as the same double, whole values with
// ".0" (1.0, 595.0), exponent form ("1e-7", "1e+21") only below 1e-6 and from
// 1e21 up; "NaN", "Infinity", "-Infinity".
std::string doubleToString(double value);
