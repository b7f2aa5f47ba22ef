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

// One decoded table: rows of cell texts and parallel style rows. A value becomes its text
// as it is decoded ("" where a cell has none), so a large sheet goes into the rows the
// sheet keeps without a grid of values in between. Styles are kept as positions in
// `styles` (-1 for none) so that a large sheet does not copy colour texts per cell.
class SpreadsheetTable {
public:
    using TextRow = std::vector<std::string>;
    using StyleRow = std::vector<int32_t>;

    std::vector<TextRow> rows;
    std::vector<StyleRow> styleRows;
    // Shared by all tables of a workbook: a large style list is never copied per sheet.
    std::shared_ptr<const std::vector<CellStyle>> styles;
    int64_t rowCount = 0;
    int64_t columnCount = 0;

    // The style at a position, none when absent.
    std::optional<CellStyle> styleAt(size_t row, size_t column) const;

    // Raises the column count after a value (even an empty text) was appended to `row`.
    void noteValue(const TextRow& row);
    // Raises the row count after a row was appended; a row of cells without a value
    // counts only once a later row holds one.
    void noteRow(bool holdsValue);
    // Cuts and pads both grids to row count by column count.
    void normalize();
};

}  // namespace pkg_spreadsheet
