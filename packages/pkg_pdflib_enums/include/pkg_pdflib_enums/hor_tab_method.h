/*
 * Names the horizontal tab methods by position; a text missing from the array would leave an empty
 * name there.
 */
#pragma once

#include <pkg_pdflib_enums/enum_table.h>

enum class HorTabMethod {
    relative,
    typewriter,
    ruler,
    undefined,
};

template <>
struct EnumTable<HorTabMethod> {
    static constexpr std::string_view typeName = "HorTabMethod";
    static constexpr std::array<std::string_view, 4> names = {
        "relative",
        "typewriter",
        "ruler",
        "undefined",
    };
};
