#include <pkg_core/int_extension.h>

#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>

#include <pkg_core/string_extension.h>

namespace IntExtension {

std::optional<std::int64_t> tryParseBytes(std::string_view text) {
  static const std::regex reDouble(R"(([+-]?\d*\.?\d+(?:[eE][+-]?\d+)?))");
  const std::string trimmed = StringExtension::trim(text);
  std::smatch match;
  if (!std::regex_search(trimmed, match, reDouble)) return std::nullopt;
  const std::string number = match[1].str();
  char* end = nullptr;
  const double value = std::strtod(number.c_str(), &end);
  if (end != number.c_str() + number.size()) return std::nullopt;

  const auto at = text.find(number);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string unit = StringExtension::trim(text.substr(at + number.size()));
  if (unit.empty()) return std::nullopt;

  static constexpr std::string_view kUnits = "BKMGTPEZY";
  char first = unit.front();
  if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 32);
  const auto power = kUnits.find(first);
  if (power == std::string_view::npos) return std::nullopt;
  const double base =
      StringExtension::toLowerCase(unit).find('i') != std::string::npos ? 1024.0 : 1000.0;

  const double bytes = std::trunc(value * std::pow(base, static_cast<double>(power)));
  // 2^63 is the first value that no longer fits.
  if (!std::isfinite(bytes) || bytes >= 9223372036854775808.0 || bytes < -9223372036854775808.0) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(bytes);
}

}  // namespace IntExtension
