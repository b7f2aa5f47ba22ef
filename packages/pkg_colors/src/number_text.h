#pragma once

// Reading and writing numbers the way colour texts have always been read and written:
// integers with an optional sign (and "0x" for hexadecimal when no radix is given), surrounding
// white space ignored; doubles in their shortest round-trip form with ".0" on whole numbers.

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

// "180.0", "0.25098039215686274", "1e-7", "1e+21", "NaN", "Infinity".
std::string doubleToText(double value);

}  // namespace colors_detail
