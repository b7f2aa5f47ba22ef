#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace pkg_spreadsheet {

// A decoded cell: none, a text, a whole number, a real number or a truth value.
using CellValue = std::variant<std::monostate, std::string, int64_t, double, bool>;

inline bool isNone(const CellValue& value) { return std::holds_alternative<std::monostate>(value); }

// Shortest text that reads back as the same real: plain with at least one decimal
// between 1e-6 and 1e21 ("12.0", "0.5"), exponent form outside ("1e+21", "1.5e-7").
std::string realToText(double value);

// The text a sheet shows for a decoded value ("" for none).
std::string cellValueToText(const CellValue& value);
// The same, taking a text over without a copy.
std::string cellValueToText(CellValue&& value);

}  // namespace pkg_spreadsheet
