/*
 * Turns view types into their names and back through one table; the match is exact, and an unknown
 * text gives nullopt.
 */
#include "pkg_core_ui/view_type.h"

#include <array>

namespace {
// The order must follow the enum's values: orderLine is 3 and so stands fourth.
constexpr std::array<std::string_view, 6> kNames{"form",      "list",  "tile",
                                                 "orderLine", "table", "card"};
}

std::string_view name(ViewType type) { return kNames[static_cast<std::size_t>(type)]; }

std::string toString(ViewType type) { return "ViewType." + std::string(name(type)); }

std::optional<ViewType> viewTypeFromName(std::string_view text) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == text) return static_cast<ViewType>(i);
    }
    return std::nullopt;
}
