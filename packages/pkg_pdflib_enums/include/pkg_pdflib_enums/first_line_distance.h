/*
 * Names the ways to state a first line's distance; the list has no undefined member, so
 * "undefined" throws on lookup.
 */
#pragma once

#include <pkg_pdflib_enums/enum_table.h>

enum class FirstLineDistance {
    leading,
    ascender,
    capheight,
    xheight,
    percentage,
};

template <>
struct EnumTable<FirstLineDistance> {
    static constexpr std::string_view typeName = "FirstLineDistance";
    static constexpr std::array<std::string_view, 5> names = {
        "leading", "ascender", "capheight", "xheight", "percentage",
    };
};
