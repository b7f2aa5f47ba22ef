/*
 * Names the colour spaces; "gray" (0) and "DeviceGray" (3) are separate members, and lookup never
 * treats one as the other.
 */
#pragma once

#include <pkg_pdflib_enums/enum_table.h>

enum class ColorSpace {
    gray,
    rgb,
    cmyk,
    DeviceGray,
    DeviceCMYK,
    Separation,
    undefined,
};

template <>
struct EnumTable<ColorSpace> {
    static constexpr std::string_view typeName = "ColorSpace";
    static constexpr std::array<std::string_view, 7> names = {
        "gray", "rgb", "cmyk", "DeviceGray", "DeviceCMYK", "Separation", "undefined",
    };
};
