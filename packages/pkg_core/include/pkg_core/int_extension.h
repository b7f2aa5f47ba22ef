#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace IntExtension {

// "1.5 KB" -> 1500, "1.5 KiB" -> 1536, "2GiB" -> 2147483648; no value when
// there is no number, no unit, an unknown unit letter, or the result does not
// fit a 64-bit integer.
std::optional<std::int64_t> tryParseBytes(std::string_view text);

// A decimal whole number with blanks around allowed (" +7 " -> 7); no value
// for anything else or a number out of the type's range.
std::optional<long long> tryParse(std::string_view text);
std::optional<int> tryParseInt(std::string_view text);

}  // namespace IntExtension
