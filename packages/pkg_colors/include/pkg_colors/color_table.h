#pragma once

#include <pkg_colors/color_entry.h>

#include <string>
#include <unordered_map>
#include <vector>

// A list of swatches with its index from short name to hex.
struct ColorTable {
    // Keeps the given list as it is; a later row wins over an earlier one with the same
    // short name.
    explicit ColorTable(std::vector<ColorEntry> colors);

    std::vector<ColorEntry> colors;
    std::unordered_map<std::string, std::string> name2hex;
};
