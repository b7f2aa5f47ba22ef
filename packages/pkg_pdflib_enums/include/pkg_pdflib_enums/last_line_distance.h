/*
 * Names the ways to state a last line's distance: the FirstLineDistance members at the same
 * positions, then descender at 5.
 */
#pragma once

#include <pkg_pdflib_enums/enum_table.h>

enum class LastLineDistance {
    leading,
    ascender,
    capheight,
    xheight,
    percentage,
    descender,
};

template <>
struct EnumTable<LastLineDistance> {
    static constexpr std::string_view typeName = "LastLineDistance";
    static constexpr std::array<std::string_view, 6> names = {
        "leading", "ascender", "capheight", "xheight", "percentage", "descender",
    };
};
