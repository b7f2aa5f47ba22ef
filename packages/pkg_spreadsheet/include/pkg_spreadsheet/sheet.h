#pragma once

#include <pkg_spreadsheet/style.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace pkg_spreadsheet {

// Keys of a sheet: the first text of each row and each text of the first row, mapped to
// their positions (a key seen twice keeps the last position).
struct Index {
    std::unordered_map<std::string, int64_t> rowKeys;
    std::unordered_map<std::string, int64_t> columnKeys;

    void clear() {
        rowKeys.clear();
        columnKeys.clear();
    }
};

// A rectangular grid of trimmed texts with line breaks and tabs spelled as entities
// ("&crlf;", "&hrt;", "&srt;", "&tab;"), a parallel grid of styles, and no empty
// trailing columns or rows. Normalised once, at construction.
class Sheet {
public:
    using Row = std::vector<std::string>;

    explicit Sheet(std::vector<Row> data = {}, std::vector<std::vector<Style>> style = {});

    // One shared empty sheet.
    static const std::shared_ptr<Sheet>& zero();

    std::vector<Row> data;
    std::vector<std::vector<Style>> style;
    Index index;

    bool isEmpty() const { return data.empty(); }
    size_t getColumnCount() const { return data.empty() ? 0 : data.front().size(); }
    // A copy of the row; a negative position gives a row of empty texts. Throws
    // std::out_of_range beyond the last row.
    Row getRow(int64_t position) const;
    // Texts joined by tabs, every row followed by a line feed.
    std::string toString() const;

    // The escaping and trimming applied to every cell.
    static std::string normalizeCell(std::string text);

private:
    void normalize();
};

}  // namespace pkg_spreadsheet
