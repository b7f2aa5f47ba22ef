/*
 * Names the horizontal fit positions; the catch-all member here is other, so looking up
 * "undefined" throws std::invalid_argument.
 */
#pragma once

#include <pkg_pdflib_enums/enum_table.h>

enum class HorizontalFitPosition {
    left,
    center,
    right,
    other,
};

template <>
struct EnumTable<HorizontalFitPosition> {
    static constexpr std::string_view typeName = "HorizontalFitPosition";
    static constexpr std::array<std::string_view, 4> names = {
        "left",
        "center",
        "right",
        "other",
    };
};
