/*
 * Cuts delimited lines into rows with one scanner that can pause inside a quoted field and resume
 * once more text is appended. parseLines drives it line by line, carrying the unfinished text and
 * its scan state over until the field closes, and charges each finished row to the budgets.
 * parseIncompleteRow runs the same scan once over a single text. The shared presets differ in
 * delimiter, quote character and whether a quoted field may span lines.
 */
#include <pkg_spreadsheet/csv.h>
#include <pkg_spreadsheet/decode_limits.h>
#include <pkg_spreadsheet/spreadsheet_exception.h>

#include <algorithm>

namespace pkg_spreadsheet {

// With ESC as the quote character, ordinary quotation marks are plain text in tab-separated rows.
const CSV& CSV::tsv() {
    static const CSV csv('\t', kEsc, false);
    return csv;
}
const CSV& CSV::commaSeparated() {
    static const CSV csv(',', '"', true);
    return csv;
}
const CSV& CSV::semicolonSeparated() {
    static const CSV csv(';', '"', false);
    return csv;
}
const CSV& CSV::tabSeparated() {
    static const CSV csv('\t', kEsc, false);
    return csv;
}

// `state.pos` moves on only when a field is finished, so an open field leaves it at its opening
// quote. For "a,,b" the scan takes "a" with its delimiter, meets the second comma as an empty
// field, then takes "b".
CSV::Scan CSV::scanRow(std::string_view text, RowState& state) const {
    const char d = delimiter_;
    const char q = quote_;
    size_t& pos = state.pos;
    while (pos < text.size()) {
        if (text[pos] == d) {
            state.fields.emplace_back();
            ++pos;
            continue;
        }
        if (text[pos] != q) {
            // An unquoted field runs to the delimiter or the end, and holds no quote.
            size_t end = pos;
            while (end < text.size() && text[end] != d && text[end] != q) ++end;
            if (end < text.size() && text[end] == q) throw SpreadsheetException("Invalid row!");
            state.fields.emplace_back(text.substr(pos, end - pos));
            pos = end < text.size() ? end + 1 : end;
            continue;
        }
        // A quoted field: pairs of quotes stay inside it (kept as two characters). A field
        // still open goes on where the last scan stopped, so long fields cost no rescans.
        size_t i = std::max(pos + 1, state.quoteScan);
        bool closed = false;
        while (i < text.size()) {
            if (text[i] != q) {
                ++i;
            } else if (i + 1 < text.size() && text[i + 1] == q) {
                i += 2;
            } else {
                closed = true;
                break;
            }
        }
        if (!closed) {
            state.quoteScan = i;
            return Scan::open;
        }
        if (i + 1 < text.size() && text[i + 1] != d) return Scan::badClose;
        // Only the outer quotes are dropped: "a""b" in quotes is stored as a""b.
        state.fields.emplace_back(text.substr(pos + 1, i - pos - 1));
        state.quoteScan = 0;
        pos = i + 1 < text.size() ? i + 2 : i + 1;
    }
    return Scan::complete;
}

// A closed quote followed by other text gives none as well, while a quote inside an unquoted field
// throws.
std::optional<CSV::Row> CSV::parseIncompleteRow(std::string_view text) const {
    RowState state;
    if (scanRow(text, state) != Scan::complete) return std::nullopt;
    return std::move(state.fields);
}

std::vector<CSV::Row> CSV::parseLines(const std::vector<std::string>& lines, int64_t maxCells,
                                      uint64_t maxBytes) const {
    std::vector<Row> rows;
    int64_t cells = 0;
    uint64_t bytes = 0;
    const auto emit = [&](Row&& row) {
        // The extra one per row makes empty rows count too: a row of three fields costs 4 cells,
        // and 256 bytes plus its texts.
        cells += static_cast<int64_t>(row.size()) + 1;
        if (maxCells > 0 && cells > maxCells) {
            throw SpreadsheetException("The file holds more than " + std::to_string(maxCells) +
                                       " cells; refused");
        }
        bytes += (row.size() + 1) * DecodeLimits::kCellBytes;
        for (const std::string& field : row) bytes += field.size();
        if (maxBytes > 0 && bytes > maxBytes) throw WorkbookTooLargeException("The file", maxBytes);
        rows.push_back(std::move(row));
    };
    bool pending = false;
    std::string text;
    // Holds offsets and copied fields, not pointers into `text`, so it stays valid when appending
    // reallocates the text.
    RowState state;
    for (const std::string& line : lines) {
        if (pending) {
            // Line ends were lost in splitting, so a break inside a quoted field becomes CR LF
            // whatever it was in the file.
            text += "\r\n";
            text += line;
        } else {
            text = line;
            state = RowState();
        }
        switch (scanRow(text, state)) {
            case Scan::complete:
                emit(std::move(state.fields));
                pending = false;
                break;
            case Scan::open:
                if (!multiLine_) throw SpreadsheetException("Invalid row!");
                pending = true;
                break;
            case Scan::badClose:
                // A closed quote followed by something else never becomes a valid row.
                if (!multiLine_) throw SpreadsheetException("Invalid row!");
                throw SpreadsheetException("incomplete or invalid last row");
        }
    }
    if (pending) throw SpreadsheetException("incomplete or invalid last row");
    return rows;
}

}  // namespace pkg_spreadsheet
