/*
 * Names the four compass orientations clockwise from north at 0, with undefined after them at 4.
 */
#pragma once

#include <pkg_pdflib_enums/enum_table.h>

enum class FitOrientation {
    north,
    east,
    south,
    west,
    undefined,
};

template <>
struct EnumTable<FitOrientation> {
    static constexpr std::string_view typeName = "FitOrientation";
    static constexpr std::array<std::string_view, 5> names = {
        "north", "east", "south", "west", "undefined",
    };
};
