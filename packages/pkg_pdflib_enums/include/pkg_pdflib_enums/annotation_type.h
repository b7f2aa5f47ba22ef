/*
 * Maps annotation types to their capitalised names and back. Texts are found by position alone, so
 * a member inserted in the enumeration needs its text inserted at the same place; Popup, for
 * instance, is 11 in both lists.
 */
#pragma once

#include <pkg_pdflib_enums/enum_table.h>

enum class AnnotationType {
    ThreeD,
    Circle,
    FileAttachment,
    FreeText,
    Highlight,
    Ink,
    Line,
    Link,
    Movie,
    Polygon,
    Polyline,
    Popup,
    RichMedia,
    Square,
    Squiggly,
    Stamp,
    StrikeOut,
    Text,
    Underline,
};

template <>
struct EnumTable<AnnotationType> {
    static constexpr std::string_view typeName = "AnnotationType";
    static constexpr std::array<std::string_view, 19> names = {
        "ThreeD",   "Circle", "FileAttachment", "FreeText", "Highlight", "Ink",       "Line",
        "Link",     "Movie",  "Polygon",        "Polyline", "Popup",     "RichMedia", "Square",
        "Squiggly", "Stamp",  "StrikeOut",      "Text",     "Underline",
    };
};
