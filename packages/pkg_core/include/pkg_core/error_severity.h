#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// Severity of a log entry. The order is fixed: the log viewer colours an
// entry by its position.
enum class ErrorSeverity { fatal = 0, error = 1, warning = 2, info = 3, debug = 4, verbose = 5 };

inline constexpr std::array<ErrorSeverity, 6> kErrorSeverityValues{
    ErrorSeverity::fatal, ErrorSeverity::error, ErrorSeverity::warning,
    ErrorSeverity::info,  ErrorSeverity::debug, ErrorSeverity::verbose};

// "warning"
std::string_view name(ErrorSeverity severity);
// Position 0..5.
inline int position(ErrorSeverity severity) { return static_cast<int>(severity); }
// "ErrorSeverity.warning"
std::string toString(ErrorSeverity severity);
// Exact, case-sensitive member name; std::nullopt for anything else.
std::optional<ErrorSeverity> errorSeverityFromName(std::string_view name);
