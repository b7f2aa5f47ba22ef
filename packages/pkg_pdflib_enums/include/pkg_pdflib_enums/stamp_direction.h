/*
 * Names the stamp directions; none is an ordinary member at 2, so its text is found too.
 */
#pragma once

#include <pkg_pdflib_enums/enum_table.h>

enum class StampDirection {
    ll2ur,
    ul2lr,
    none,
};

template <>
struct EnumTable<StampDirection> {
    static constexpr std::string_view typeName = "StampDirection";
    static constexpr std::array<std::string_view, 3> names = {
        "ll2ur",
        "ul2lr",
        "none",
    };
};
