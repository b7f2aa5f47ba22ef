/*
 * Holds one sheet's texts and style indexes while a decoder fills them row by row. The decoder
 * notes where values occur, and normalize then cuts and pads both grids to that extent.
 */
#include <pkg_spreadsheet/spreadsheet_table.h>

#include <algorithm>

namespace pkg_spreadsheet {

std::optional<CellStyle> SpreadsheetTable::styleAt(size_t row, size_t column) const {
    if (row >= styleRows.size() || column >= styleRows[row].size()) return std::nullopt;
    const int32_t index = styleRows[row][column];
    if (!styles || index < 0 || static_cast<size_t>(index) >= styles->size()) return std::nullopt;
    return (*styles)[static_cast<size_t>(index)];
}

void SpreadsheetTable::noteValue(const TextRow& row) {
    // Called right after a value is appended, so the row's size is that value's column and later
    // empty cells do not widen the sheet.
    columnCount = std::max(columnCount, static_cast<int64_t>(row.size()));
}

void SpreadsheetTable::noteRow(bool holdsValue) {
    if (holdsValue) rowCount = std::max(rowCount, static_cast<int64_t>(rows.size()));
}

void SpreadsheetTable::normalize() {
    const auto rowsKept = static_cast<size_t>(rowCount);
    const auto columns = static_cast<size_t>(columnCount);
    if (rows.size() > rowsKept) rows.resize(rowsKept);
    if (styleRows.size() > rowsKept) styleRows.resize(rowsKept);
    for (auto& row : rows) row.resize(columns);
    // Padding gets -1, no style.
    for (auto& row : styleRows) row.resize(columns, -1);
    rows.shrink_to_fit();
    styleRows.shrink_to_fit();
}

}  // namespace pkg_spreadsheet
