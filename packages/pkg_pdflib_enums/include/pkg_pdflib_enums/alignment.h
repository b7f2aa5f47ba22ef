/*
 * Names the text alignments for lookup and printing; each text must sit at its member's position,
 * so justify is 3.
 */
#pragma once

#include <pkg_pdflib_enums/enum_table.h>

enum class Alignment {
    left,
    center,
    right,
    justify,
    undefined,
};

template <>
struct EnumTable<Alignment> {
    static constexpr std::string_view typeName = "Alignment";
    static constexpr std::array<std::string_view, 5> names = {
        "left", "center", "right", "justify", "undefined",
    };
};
