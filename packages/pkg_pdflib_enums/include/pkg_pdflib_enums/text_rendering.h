/*
 * Names the text rendering modes, whose positions are engine numbers, so the order must stay. The
 * extra undefined sits at 8, and fromIndex accepts it; 9 is the first index to throw.
 */
#pragma once

#include <pkg_pdflib_enums/enum_table.h>

enum class TextRendering {
    fill,
    stroke,
    fillstroke,
    invisible,
    filltextandclip,
    stroketextandclip,
    fillandstroketextandclip,
    clip,
    undefined,
};

template <>
struct EnumTable<TextRendering> {
    static constexpr std::string_view typeName = "TextRendering";
    static constexpr std::array<std::string_view, 9> names = {
        "fill",
        "stroke",
        "fillstroke",
        "invisible",
        "filltextandclip",
        "stroketextandclip",
        "fillandstroketextandclip",
        "clip",
        "undefined",
    };
};
