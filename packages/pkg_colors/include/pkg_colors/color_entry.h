#pragma once

#include <string>

// One swatch of a colour table.
struct ColorEntry {
    // Arguments in the order the tables write them: hex first, then the two names.
    ColorEntry(std::string hex, std::string paddedName, std::string shortName)
        : hex(std::move(hex)), shortName(std::move(shortName)), paddedName(std::move(paddedName)) {}

    // Six hexadecimal digits without "#"; colorsInit() rewrites it upper-cased.
    std::string hex;
    // The name as users write it ("P 1-1 U"): the key of ColorTable::name2hex.
    std::string shortName;
    // The name with its numbers zero-padded ("P 001-01 U"): the sort key.
    std::string paddedName;
};
