#pragma once

// What the generated table sources need: the literal row type and the table builder.

#include <pkg_colors/color_entry.h>
#include <pkg_colors/color_table.h>

#include <span>
#include <vector>

namespace colors_detail {

struct ColorRow {
    const char* hex;
    const char* paddedName;
    const char* shortName;
};

using EntryLess = bool (*)(const ColorEntry&, const ColorEntry&);

// Order of the named, RAL and guide tables (compareToIgnoreCase on paddedName).
bool lessIgnoringCase(const ColorEntry& a, const ColorEntry& b);
// Order of the process tables (compareByLowerPaddedName).
bool lessByLowerPaddedName(const ColorEntry& a, const ColorEntry& b);

// The rows as entries, sorted. The sources hold them in order already, so the sort only
// guards against a hand edit.
std::vector<ColorEntry> sortedEntries(std::span<const ColorRow> rows, EntryLess less);

// The tables themselves; colorsInit() is the only writer.
ColorTable& namedTable();
ColorTable& guideCoatedTable();
ColorTable& guideUncoatedTable();
ColorTable& cmykCoatedTable();
ColorTable& cmykUncoatedTable();
ColorTable& ralTable();

}  // namespace colors_detail
