#pragma once

#include <pkg_pdflib_enums/enum_table.h>

enum class VerticalFitPosition {
    bottom,
    middle,
    top,
    other,
};

template <>
struct EnumTable<VerticalFitPosition> {
    static constexpr std::string_view typeName = "VerticalFitPosition";
    static constexpr std::array<std::string_view, 4> names = {
        "bottom",
        "middle",
        "top",
        "other",
    };
};
