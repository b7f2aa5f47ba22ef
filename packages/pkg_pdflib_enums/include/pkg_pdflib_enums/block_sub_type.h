/*
 * Names the block subtypes; lookup is case-sensitive, so "PDF" is found while "pdf" throws
 * std::invalid_argument.
 */
#pragma once

#include <pkg_pdflib_enums/enum_table.h>

enum class BlockSubType {
    Text,
    Image,
    PDF,
    undefined,
};

template <>
struct EnumTable<BlockSubType> {
    static constexpr std::string_view typeName = "BlockSubType";
    static constexpr std::array<std::string_view, 4> names = {
        "Text",
        "Image",
        "PDF",
        "undefined",
    };
};
