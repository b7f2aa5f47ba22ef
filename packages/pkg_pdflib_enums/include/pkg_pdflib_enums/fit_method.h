/*
 * Names the fit methods; the member auto_ is looked up and printed as "auto", never with its
 * underscore.
 */
#pragma once

#include <pkg_pdflib_enums/enum_table.h>

enum class FitMethod {
    nofit,
    clip,
    meet,
    auto_,
    slice,
    entire,
};

template <>
struct EnumTable<FitMethod> {
    static constexpr std::string_view typeName = "FitMethod";
    static constexpr std::array<std::string_view, 6> names = {
        "nofit", "clip", "meet", "auto", "slice", "entire",
    };
};
