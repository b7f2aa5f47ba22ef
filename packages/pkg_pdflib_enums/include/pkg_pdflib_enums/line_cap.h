/*
 * Names the line caps; positions serve as engine numbers, so reordering the members would change
 * their meaning.
 */
#pragma once

#include <pkg_pdflib_enums/enum_table.h>

enum class LineCap {
    butt,
    round,
    projecting,
};

template <>
struct EnumTable<LineCap> {
    static constexpr std::string_view typeName = "LineCap";
    static constexpr std::array<std::string_view, 3> names = {
        "butt",
        "round",
        "projecting",
    };
};
