/*
 * Ties the page box kinds to their texts by position, from media at 0 to undefined at 5.
 */
#pragma once

#include <pkg_pdflib_enums/enum_table.h>

enum class BoxUseType {
    media,
    crop,
    bleed,
    trim,
    art,
    undefined,
};

template <>
struct EnumTable<BoxUseType> {
    static constexpr std::string_view typeName = "BoxUseType";
    static constexpr std::array<std::string_view, 6> names = {
        "media", "crop", "bleed", "trim", "art", "undefined",
    };
};
