#pragma once

#include <pkg_spreadsheet/decode_limits.h>
#include <pkg_spreadsheet/spreadsheet_exception.h>
#include <pkg_spreadsheet/spreadsheet_table.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pkg_spreadsheet {

// Decodes a zipped workbook (XLSX or ODS, told apart by content) into tables.
class SpreadsheetDecoder {
public:
    using NamedTable = std::pair<std::string, SpreadsheetTable>;

    virtual ~SpreadsheetDecoder() = default;

    // Unzips the bytes, picks the decoder and returns it fully decoded. Throws
    // SpreadsheetException (UnsupportedFormatException for an unknown archive).
    static std::unique_ptr<SpreadsheetDecoder> decodeBytes(std::string_view bytes,
                                                           const DecodeLimits& limits = {});

    // In workbook order; a later table of a name replaces the earlier one in its place.
    const std::vector<NamedTable>& tables() const { return tables_; }
    std::vector<NamedTable> takeTables() {
        tableIndex_.clear();
        return std::move(tables_);
    }

protected:
    explicit SpreadsheetDecoder(const DecodeLimits& limits) : limits_(limits) {}

    SpreadsheetTable& newTable(const std::string& name);
    // Refuses a table whose normalised grid would overrun the cell budget.
    void finishTable(const std::string& name, SpreadsheetTable& table);
    // Counts cells appended while reading, and the bytes of their texts, against the
    // budgets. Texts are counted before they are copied.
    void spendCells(int64_t cells, uint64_t textBytes = 0);
    // "A" for column 1, "Z" for 26, "AA" for 27.
    static std::string columnName(size_t column);
    // A cell's failure as the operator needs it: which sheet, which cell.
    static SpreadsheetException cellError(const std::string& sheet, const std::string& reference,
                                          const char* what);

    DecodeLimits limits_;
    std::vector<NamedTable> tables_;
    std::unordered_map<std::string, size_t> tableIndex_;
    int64_t cellsSpent_ = 0;
    int64_t gridCells_ = 0;
    uint64_t textBytes_ = 0;
};

}  // namespace pkg_spreadsheet
