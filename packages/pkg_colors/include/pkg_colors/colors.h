#pragma once

#include <pkg_colors/color_entry.h>
#include <pkg_colors/color_table.h>

#include <array>
#include <string>
#include <string_view>

// The six colour tables. Each is built once, on its first use (thread-safe), from constant
// rows compiled into the program, and lives until the process ends.
const ColorTable& p_named();
const ColorTable& p_guide_coated();
const ColorTable& p_guide_uncoated();
const ColorTable& p_cmyk_coated();
const ColorTable& p_cmyk_uncoated();
const ColorTable& p_ral();

// All six tables in lookup order: named, guide coated, guide uncoated, process coated,
// process uncoated, RAL. The first use builds them in that order.
const std::array<const ColorTable*, 6>& aCOLORS();

// The first table of aCOLORS whose index holds the name exactly (case and blanks count; only
// short names are keys), or nullptr.
const ColorTable* name2table(std::string_view name);

// The hex of the name, or "" when no table knows it.
std::string name2hex(std::string_view name);

// Builds every table and upper-cases every row's hex; calling it again changes nothing.
void colorsInit();

// The order of the process tables: paddedName lower-cased (ASCII and Latin-1 capitals), then
// compared code unit by code unit, a prefix first. Returns -1, 0 or 1.
int compareByLowerPaddedName(const ColorEntry& a, const ColorEntry& b);
