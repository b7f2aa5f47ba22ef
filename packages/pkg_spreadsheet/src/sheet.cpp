/*
 * Holds a sheet as a rectangle of normalised texts with styles beside it, and finds rows and
 * columns by key. Building a Sheet runs normalize, which pads, escapes and trims the cells, cuts
 * the empty right and bottom edges and then fills the index from the first column and first row.
 * Its steps depend on that order: emptiness is judged on trimmed texts, and the positions indexed
 * must be those left after cutting. The keys live in KeyPositions, a small hash table with open
 * addressing.
 */
#include <pkg_spreadsheet/sheet.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace pkg_spreadsheet {

namespace {

// White space as a text trim knows it: Unicode white space and the byte-order mark.
bool isTrimmable(char32_t c) {
    // Tab, LF and CR fall in the first range, but normalizeCell has turned them into marks before
    // it trims.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// The code point starting at `pos` and its length in bytes (a stray byte counts alone).
char32_t decodeAt(const std::string& s, size_t pos, size_t& length) {
    const auto c = static_cast<unsigned char>(s[pos]);
    int extra = c < 0x80             ? 0
                : (c & 0xE0) == 0xC0 ? 1
                : (c & 0xF0) == 0xE0 ? 2
                : (c & 0xF8) == 0xF0 ? 3
                                     : -1;
    // The last byte of the sequence has to lie inside the string; a cut-off sequence, like a stray
    // continuation byte, is returned as a single byte.
    if (extra <= 0 || pos + static_cast<size_t>(extra) >= s.size()) {
        length = 1;
        return c;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // bytes to follow. For C2 A0 that is 2, and 2 << 6 | 0x20 gives U+00A0.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[pos + k]) & 0x3F);
    length = static_cast<size_t>(extra) + 1;
    return cp;
}

// Start of the code point that ends at `end` (exclusive).
size_t startBefore(const std::string& s, size_t end) {
    // Steps back over continuation bytes, four bytes in all at most, the longest UTF-8 sequence.
    // `end` must be above zero.
    size_t pos = end - 1;
    while (pos > 0 && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80 && end - pos < 4) --pos;
    return pos;
}

}  // namespace

// Sizes both parts at once so that `count` keys go in without a rehash. Slots double from 16 until
// at least half would stay free: 20 keys need 40, so 64 are taken.
void KeyPositions::reserve(size_t count) {
    entries_.reserve(count);
    size_t slots = 16;
    while (slots < 2 * count) slots *= 2;
    if (slots > slots_.size()) rehash(slots);
}

// Returns the slot holding the key or the free one where it belongs, trying the next slot on a
// clash. The mask works only for a power of two, and the search ends only because free slots
// remain; slots_ must not be empty.
size_t KeyPositions::slotFor(std::string_view key) const {
    const size_t mask = slots_.size() - 1;
    for (size_t slot = std::hash<std::string_view>{}(key) & mask;; slot = (slot + 1) & mask) {
        const uint32_t at = slots_[slot];
        if (at == 0 || entries_[at - 1].key == key) return slot;
    }
}

// Slots hold the entry's index plus one, since 0 marks a free slot. The entries themselves stay
// where they are.
void KeyPositions::rehash(size_t slots) {
    slots_.assign(slots, 0);
    for (size_t i = 0; i < entries_.size(); ++i)
        slots_[slotFor(entries_[i].key)] = static_cast<uint32_t>(i + 1);
}

// A key that is already there gets the new position, so the last of several equal keys wins.
void KeyPositions::set(const std::string& key, int64_t position) {
    // Keeps at least half of the slots free. With 16 slots the eighth key still fits, while the
    // ninth makes 2 * 9 = 18 and doubles them to 32. This comes before slotFor, which would
    // otherwise meet an empty table on first use.
    if (2 * (entries_.size() + 1) > slots_.size()) rehash(std::max<size_t>(16, 2 * slots_.size()));
    uint32_t& at = slots_[slotFor(key)];
    if (at != 0) {
        entries_[at - 1].position = position;
        return;
    }
    entries_.push_back({key, position});
    at = static_cast<uint32_t>(entries_.size());
}

// The pointer leads into entries_, so use it before the next set or clear.
const int64_t* KeyPositions::find(std::string_view key) const {
    if (slots_.empty()) return nullptr;
    const uint32_t at = slots_[slotFor(key)];
    return at == 0 ? nullptr : &entries_[at - 1].position;
}

int64_t KeyPositions::at(std::string_view key) const {
    if (const int64_t* position = find(key)) return *position;
    throw std::out_of_range("No key '" + std::string(key) + "' in the index");
}

void KeyPositions::clear() {
    entries_.clear();
    slots_.clear();
}

// Escapes first and trims afterwards: a line end or tab at the edge has become a mark by then and
// survives, so "a\r\n " ends as "a&crlf;".
std::string Sheet::normalizeCell(std::string text) {
    if (text.find_first_of("\r\n\t") != std::string::npos) {
        std::string out;
        out.reserve(text.size() + 16);
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                out += "&crlf;";
                ++i;
            } else if (c == '\n') {
                out += "&hrt;";
            } else if (c == '\r') {
                out += "&srt;";
            } else if (c == '\t') {
                out += "&tab;";
            } else {
                out += c;
            }
        }
        text.swap(out);
    }
    size_t begin = 0;
    while (begin < text.size()) {
        size_t length;
        if (!isTrimmable(decodeAt(text, begin, length))) break;
        begin += length;
    }
    size_t end = text.size();
    while (end > begin) {
        const size_t start = startBefore(text, end);
        size_t length;
        const char32_t c = decodeAt(text, start, length);
        // If the code point found does not reach exactly to `end`, the bytes there are no proper
        // sequence and trimming stops.
        if (start + length != end || !isTrimmable(c)) break;
        end = start;
    }
    if (begin > 0 || end < text.size()) text = text.substr(begin, end - begin);
    // One leading soft hyphen goes; the rest is not trimmed again.
    if (text.size() >= 2 && text[0] == '\xC2' && text[1] == '\xAD') text.erase(0, 2);
    return text;
}

Sheet::Sheet(std::vector<Row> data_, std::vector<std::vector<Style>> style_)
    : data(std::move(data_)), style(std::move(style_)) {
    normalize();
}

// One sheet shared by all callers; a change made through the pointer is seen by each of them.
const std::shared_ptr<Sheet>& Sheet::zero() {
    static const std::shared_ptr<Sheet> sheet = std::make_shared<Sheet>();
    return sheet;
}

void Sheet::normalize() {
    // Pad.
    size_t width = 0;
    for (const auto& row : data) width = std::max(width, row.size());
    // Styles are only ever filled up here, with the default style, so that each data cell has one;
    // surplus style rows are left alone.
    if (style.size() < data.size()) style.resize(data.size());
    for (size_t r = 0; r < data.size(); ++r) {
        data[r].resize(width);
        if (style[r].size() < width) style[r].resize(width, Style::defaultStyle());
    }

    // Escape and trim; most cells need neither, which a glance at their bytes shows.
    const auto plain = [](const std::string& cell) {
        // Bytes from 0x80 up may begin or end a white space character or a soft hyphen, so such
        // cells take the long way. front() and back() need a non-empty cell, which the caller has
        // checked.
        const auto first = static_cast<unsigned char>(cell.front());
        const auto last = static_cast<unsigned char>(cell.back());
        if (first <= 0x20 || first >= 0x80 || last <= 0x20 || last >= 0x80) return false;
        for (char c : cell) {
            if (c == '\r' || c == '\n' || c == '\t') return false;
        }
        return true;
    };
    for (auto& row : data) {
        for (auto& cell : row) {
            if (cell.empty() || plain(cell)) continue;
            cell = normalizeCell(std::move(cell));
        }
    }

    // Empty trailing columns (none dropped when every column is empty).
    if (!data.empty() && !data.front().empty()) {
        const size_t columns = data.front().size();
        size_t k = 0;
        while (k < columns) {
            // Counts columns from the right: with 5 columns of which the last two are empty, k
            // stops at 2 and 3 are kept.
            const size_t column = columns - 1 - k;
            const bool empty = std::all_of(data.begin(), data.end(), [column](const Row& row) {
                return column >= row.size() || row[column].empty();
            });
            if (!empty) break;
            ++k;
        }
        if (k == columns) k = 0;
        if (k > 0) {
            const size_t kept = columns - k;
            // The minimum makes this a pure cut; a shorter style row is not widened.
            for (auto& row : data) row.resize(std::min(row.size(), kept));
            for (auto& row : style) row.resize(std::min(row.size(), kept));
        }
    }

    // Empty trailing rows (none dropped when every row is empty).
    size_t emptyRows = 0;
    while (emptyRows < data.size()) {
        const Row& row = data[data.size() - 1 - emptyRows];
        if (!std::all_of(row.begin(), row.end(), [](const std::string& t) { return t.empty(); })) {
            break;
        }
        ++emptyRows;
    }
    if (emptyRows == data.size()) emptyRows = 0;
    if (emptyRows > 0) {
        // Only the styles of the dropped rows go. With 10 rows and 3 empty ones at the end, style
        // rows 7 to 9 are erased.
        const size_t kept = data.size() - emptyRows;
        data.resize(kept);
        if (style.size() > kept)
            style.erase(style.begin() + static_cast<std::ptrdiff_t>(kept),
                        style.begin() +
                            static_cast<std::ptrdiff_t>(std::min(style.size(), kept + emptyRows)));
    }

    // Index.
    index.clear();
    if (!data.empty() && getColumnCount() > 0) {
        index.rowKeys.reserve(data.size());
        index.columnKeys.reserve(data.front().size());
        for (size_t r = 0; r < data.size(); ++r)
            index.rowKeys.set(data[r].front(), static_cast<int64_t>(r));
        const Row& first = data.front();
        for (size_t c = 0; c < first.size(); ++c)
            index.columnKeys.set(first[c], static_cast<int64_t>(c));
    }
}

// A negative position gives a blank row of full width, while one past the end throws. The row is a
// copy.
Sheet::Row Sheet::getRow(int64_t position) const {
    if (position < 0) return Row(getColumnCount());
    if (static_cast<size_t>(position) >= data.size()) {
        throw std::out_of_range("Row " + std::to_string(position) + " is not in the sheet (" +
                                std::to_string(data.size()) + " rows)");
    }
    return data[static_cast<size_t>(position)];
}

// Tabs and line ends can serve as separators because normalize has replaced those inside the
// cells.
std::string Sheet::toString() const {
    std::string out;
    for (const auto& row : data) {
        for (size_t c = 0; c < row.size(); ++c) {
            if (c > 0) out += '\t';
            out += row[c];
        }
        out += '\n';
    }
    return out;
}

}  // namespace pkg_spreadsheet
