/*
 * Names the tab alignments in alphabetical order, so left is 2 here but 0 in Alignment; never cast
 * between them.
 */
#pragma once

#include <pkg_pdflib_enums/enum_table.h>

enum class TabAlignment {
    center,
    decimal,
    left,
    right,
    undefined,
};

template <>
struct EnumTable<TabAlignment> {
    static constexpr std::string_view typeName = "TabAlignment";
    static constexpr std::array<std::string_view, 5> names = {
        "center", "decimal", "left", "right", "undefined",
    };
};
