/*
 * Names the kinds of option value; auto_ stands for the text "auto", and "" matches no member and
 * throws.
 */
#pragma once

#include <pkg_pdflib_enums/enum_table.h>

enum class OptionType {
    string,
    number,
    auto_,
    percentage,
    undefined,
};

template <>
struct EnumTable<OptionType> {
    static constexpr std::string_view typeName = "OptionType";
    static constexpr std::array<std::string_view, 5> names = {
        "string", "number", "auto", "percentage", "undefined",
    };
};
