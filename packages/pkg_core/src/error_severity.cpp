/*
 * Translates severities to names and back. A name's position in the table is the numeric value of
 * its severity, so the table and the enum must keep the same order.
 */
#include <pkg_core/error_severity.h>

namespace {

constexpr std::array<std::string_view, 6> kNames{"fatal", "error", "warning",
                                                 "info",  "debug", "verbose"};

}  // namespace

std::string_view name(ErrorSeverity severity) {
    // at() throws for a value outside the table.
    return kNames.at(static_cast<std::size_t>(severity));
}

std::string toString(ErrorSeverity severity) {
    return "ErrorSeverity." + std::string(name(severity));
}

std::optional<ErrorSeverity> errorSeverityFromName(std::string_view text) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == text) return static_cast<ErrorSeverity>(i);
    }
    return std::nullopt;
}
