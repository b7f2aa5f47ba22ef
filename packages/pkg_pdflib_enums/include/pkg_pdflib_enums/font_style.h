/*
 * Names the font styles; bolditalic is a member of its own at 3, not a combination of bold and
 * italic.
 */
#pragma once

#include <pkg_pdflib_enums/enum_table.h>

enum class FontStyle {
    normal,
    bold,
    italic,
    bolditalic,
    undefined,
};

template <>
struct EnumTable<FontStyle> {
    static constexpr std::string_view typeName = "FontStyle";
    static constexpr std::array<std::string_view, 5> names = {
        "normal", "bold", "italic", "bolditalic", "undefined",
    };
};
