/*
 * Names the page orientations; the last member is unknown rather than undefined, and lookup
 * accepts only that text.
 */
#pragma once

#include <pkg_pdflib_enums/enum_table.h>

enum class PageOrientation {
    portrait,
    landscape,
    unknown,
};

template <>
struct EnumTable<PageOrientation> {
    static constexpr std::string_view typeName = "PageOrientation";
    static constexpr std::array<std::string_view, 3> names = {
        "portrait",
        "landscape",
        "unknown",
    };
};
