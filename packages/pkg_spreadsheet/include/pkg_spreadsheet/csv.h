#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pkg_spreadsheet {

// Splits delimited text into rows of fields. Quoted fields keep doubled quotes as two
// characters; a row ending with the delimiter gets no empty last field.
class CSV {
public:
    using Row = std::vector<std::string>;

    static constexpr char kEsc = '\x1b';

    CSV(char delimiter, char quote, bool multiLine)
        : delimiter_(delimiter), quote_(quote), multiLine_(multiLine) {}

    static const CSV& tsv();
    static const CSV& commaSeparated();
    static const CSV& semicolonSeparated();
    static const CSV& tabSeparated();

    // All rows of the lines; throws SpreadsheetException "Invalid row!" or
    // "incomplete or invalid last row". A non-zero cell budget bounds the fields; a
    // non-zero byte budget bounds their memory as DecodeLimits counts it
    // (WorkbookTooLargeException).
    std::vector<Row> parseLines(const std::vector<std::string>& lines, int64_t maxCells = 0,
                                uint64_t maxBytes = 0) const;
    // The fields of one row text, or none when it ends inside a quoted field.
    std::optional<Row> parseIncompleteRow(std::string_view text) const;

    char delimiter() const { return delimiter_; }
    char quote() const { return quote_; }
    bool multiLine() const { return multiLine_; }

private:
    enum class Scan { complete, open, badClose };
    struct RowState {
        Row fields;
        size_t pos = 0;        // start of the field being read
        size_t quoteScan = 0;  // where the scan of an open quoted field stopped
    };
    Scan scanRow(std::string_view text, RowState& state) const;

    char delimiter_;
    char quote_;
    bool multiLine_;
};

}  // namespace pkg_spreadsheet
