/*
 * Formats epoch milliseconds as local date and time, with a placeholder for values below 1 and an
 * exception for values that cannot be shown.
 */
#include <fmt/format.h>
#include <pkg_core/qv_formatters_mixin.h>

#include <ctime>
#include <stdexcept>

std::string QVFormattersMixin::formatTimestamp(std::int64_t ms) {
    if (ms < 1) return "--";
    if (ms > 8640000000000000LL) {
        throw std::invalid_argument("Timestamp out of range: " + std::to_string(ms));
    }
    // The division drops the milliseconds, which return in the last field: 1234 gives second 1 and
    // ".234".
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) {
        throw std::invalid_argument("Timestamp out of range: " + std::to_string(ms));
    }
    return fmt::format("{:04d}-{:02d}-{:02d} {:02d}:{:02d}:{:02d}.{:03d}", local.tm_year + 1900,
                       local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                       static_cast<int>(ms % 1000));
}
