#pragma once

#include <pkg_spreadsheet/style.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pkg_spreadsheet {

// Texts mapped to positions, built once per sheet: one array of entries with an
// open-addressing table over it. With a node per key, indexing a large sheet took a
// tenth of the time it took to read it.
class KeyPositions {
public:
    void reserve(size_t count);
    // Maps `key` to `position`; a key seen before takes the new position.
    void set(const std::string& key, int64_t position);
    // The position of `key`, or null.
    const int64_t* find(std::string_view key) const;
    // The position of `key`; throws std::out_of_range when there is none.
    int64_t at(std::string_view key) const;
    size_t count(std::string_view key) const { return find(key) ? 1 : 0; }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear();

private:
    struct Entry {
        std::string key;
        int64_t position;
    };
    // The slot that holds `key`, or the empty one where it would go.
    size_t slotFor(std::string_view key) const;
    void rehash(size_t slots);

    std::vector<Entry> entries_;
    std::vector<uint32_t> slots_;  // an entry's place + 1, or 0; a power of two long
};

// Keys of a sheet: the first text of each row and each text of the first row, mapped to
// their positions (a key seen twice keeps the last position).
struct Index {
    KeyPositions rowKeys;
    KeyPositions columnKeys;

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
