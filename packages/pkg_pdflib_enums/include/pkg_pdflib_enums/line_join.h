/*
 * Names the line joins; positions are the engine numbers, miter 0, round 1, bevel 2.
 */
#pragma once

#include <pkg_pdflib_enums/enum_table.h>

enum class LineJoin {
    miter,
    round,
    bevel,
};

template <>
struct EnumTable<LineJoin> {
    static constexpr std::string_view typeName = "LineJoin";
    static constexpr std::array<std::string_view, 3> names = {
        "miter",
        "round",
        "bevel",
    };
};
