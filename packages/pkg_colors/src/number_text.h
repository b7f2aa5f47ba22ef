#pragma once

// Reading and writing numbers the way colour texts have always been read and written:
// integers with an optional sign (and "0x" for hexadecimal when no radix is given), surrounding
// white space ignored. Doubles are written by the core's doubleToString.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace colors_detail {

std::string_view trimSpace(std::string_view text);

// radix 0: decimal, or hexadecimal after "0x"/"0X". Out of range or unreadable: nullopt.
std::optional<int64_t> parseInteger(std::string_view text, int radix = 0);

// A finite decimal number ("1.5", "-.5", "2e3"); anything else, or a value that overflows,
// gives nullopt.
std::optional<double> parseFiniteDouble(std::string_view text);

// Rounds half away from zero into the int64 range; NaN gives 0.
int64_t roundToInt64(double value);

}  // namespace colors_detail
