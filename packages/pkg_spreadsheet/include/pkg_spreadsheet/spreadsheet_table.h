#pragma once

#include <pkg_spreadsheet/cell_style.h>
#include <pkg_spreadsheet/cell_value.h>
#include <pkg_spreadsheet/decode_limits.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pkg_spreadsheet {

// One decoded table: value rows and parallel style rows. Styles are kept as positions
// in `styles` (-1 for none) so that a large sheet does not copy colour texts per cell.
class SpreadsheetTable {
public:
    using ValueRow = std::vector<CellValue>;
    using StyleRow = std::vector<int32_t>;

    std::vector<ValueRow> rows;
    std::vector<StyleRow> styleRows;
    // Shared by all tables of a workbook: a large style list is never copied per sheet.
    std::shared_ptr<const std::vector<CellStyle>> styles;
    int64_t rowCount = 0;
    int64_t columnCount = 0;

    // The style at a position, none when absent.
    std::optional<CellStyle> styleAt(size_t row, size_t column) const;

    static bool isEmptyRow(const ValueRow& row);
    // Raises the column count after a value was appended to `row`.
    void noteValue(const ValueRow& row, const CellValue& value);
    // Raises the row count after `row` was appended.
    void noteRow(const ValueRow& row);
    // Cuts and pads both grids to row count by column count.
    void normalize();
};

}  // namespace pkg_spreadsheet
