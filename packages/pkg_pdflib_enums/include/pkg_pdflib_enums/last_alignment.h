/*
 * Names the last-line alignments; the first four share Alignment's positions, but undefined is 5
 * here and 4 there.
 */
#pragma once

#include <pkg_pdflib_enums/enum_table.h>

enum class LastAlignment {
    left,
    center,
    right,
    justify,
    auto_,
    undefined,
};

template <>
struct EnumTable<LastAlignment> {
    static constexpr std::string_view typeName = "LastAlignment";
    static constexpr std::array<std::string_view, 6> names = {
        "left", "center", "right", "justify", "auto", "undefined",
    };
};
