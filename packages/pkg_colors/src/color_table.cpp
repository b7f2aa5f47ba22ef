/*
 * Moves the rows in, then indexes the member, since the parameter is emptied.
 */
#include <pkg_colors/color_table.h>

ColorTable::ColorTable(std::vector<ColorEntry> rows) : colors(std::move(rows)) {
    name2hex.reserve(colors.size());
    for (const ColorEntry& entry : colors) {
        name2hex.insert_or_assign(entry.shortName, entry.hex);
    }
}
