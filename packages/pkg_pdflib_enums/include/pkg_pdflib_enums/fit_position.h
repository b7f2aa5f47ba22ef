/*
 * Names the nine combined fit positions, plus other. Columns run left, center, right and rows
 * bottom, middle, top, so center_top is 1 * 3 + 2 = 5.
 */
#pragma once

#include <pkg_pdflib_enums/enum_table.h>

enum class FitPosition {
    left_bottom,
    left_middle,
    left_top,
    center_bottom,
    center_middle,
    center_top,
    right_bottom,
    right_middle,
    right_top,
    other,
};

template <>
struct EnumTable<FitPosition> {
    static constexpr std::string_view typeName = "FitPosition";
    static constexpr std::array<std::string_view, 10> names = {
        "left_bottom", "left_middle",  "left_top",     "center_bottom", "center_middle",
        "center_top",  "right_bottom", "right_middle", "right_top",     "other",
    };
};
