/*
 * Pairs the adjust methods with their texts; auto_ has its underscore because auto is a C++
 * keyword, and reads "auto".
 */
#pragma once

#include <pkg_pdflib_enums/enum_table.h>

enum class AdjustMethod {
    auto_,
    clip,
    nofit,
    shrink,
    split,
    spread,
    undefined,
};

template <>
struct EnumTable<AdjustMethod> {
    static constexpr std::string_view typeName = "AdjustMethod";
    static constexpr std::array<std::string_view, 7> names = {
        "auto", "clip", "nofit", "shrink", "split", "spread", "undefined",
    };
};
