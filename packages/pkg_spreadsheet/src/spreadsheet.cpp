/*
 * Reads a spreadsheet file from disk into named sheets that are then looked up by name or
 * position. The constructor accepts or refuses the file by its extension alone; readSync loads the
 * bytes within the size limit and hands them to readDelimited for text formats or to readZip for
 * workbooks. Both return a finished list, which replaces sheets_ in one step, so the getters see
 * either the previous content or the complete new one. Text files pass through splitLines before a
 * delimiter is chosen.
 */
#include <pkg_core/file_extension.h>
#include <pkg_core/string_extension.h>
#include <pkg_spreadsheet/cell_value.h>
#include <pkg_spreadsheet/csv.h>
#include <pkg_spreadsheet/spreadsheet.h>
#include <pkg_spreadsheet/spreadsheet_decoder.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>

#include "decode_text.h"

namespace pkg_spreadsheet {

namespace {

// The size is taken from the end position and compared with the limit before any memory is
// reserved for the content. An empty file gives an empty string.
std::string readFile(const std::filesystem::path& file, uint64_t maxBytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw SpreadsheetException("Cannot open the file '" + file.string() +
                                   "': " + std::strerror(errno));
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg reports failure as -1; this has to be caught before the cast below would turn it into
    // a huge unsigned size.
    if (size < 0) throw SpreadsheetException("Cannot read the file '" + file.string() + "'");
    if (static_cast<uint64_t>(size) > maxBytes) {
        throw SpreadsheetException("The file '" + file.string() + "' is larger than " +
                                   std::to_string(maxBytes / DecodeLimits::kMiB) + " MiB; refused");
    }
    in.seekg(0, std::ios::beg);
    std::string bytes(static_cast<size_t>(size), '\0');
    // The read must deliver the full measured size, so a file that shrinks in between is an error
    // and not a text padded with zeros.
    if (!in.read(bytes.data(), size)) {
        throw SpreadsheetException("Cannot read the file '" + file.string() + "'");
    }
    return bytes;
}

}  // namespace

Spreadsheet::Spreadsheet(std::filesystem::path file, DecodeLimits limits)
    : file_(std::move(file)), limits_(limits) {
    extension_ = StringExtension::toLowerCase(FileExtension::getExtension(file_));
    const auto supported = getSupportedFileExtensions();
    if (std::find(supported.begin(), supported.end(), extension_) == supported.end()) {
        throw SpreadsheetException("Unhandled format '." + FileExtension::getExtension(file_) +
                                   "'.");
    }
}

std::vector<std::string> Spreadsheet::getSupportedFileExtensions() {
    // The constructor looks up a lower-cased extension here, so entries are lower case and have no
    // dot. readSync sends csv and tsv to readDelimited, the others to readZip.
    return {"xlsx", "xlsm", "ods", "csv", "tsv"};
}

Spreadsheet& Spreadsheet::readSync() {
    const std::string bytes = readFile(file_, limits_.maxFileBytes);
    std::vector<NamedSheet> sheets;
    try {
        sheets = extension_ == "csv" || extension_ == "tsv" ? readDelimited(bytes) : readZip(bytes);
    } catch (const WorkbookTooLargeException&) {
        // The inner exception speaks only of "The workbook" or "The file"; it is thrown anew so
        // that the message carries the path.
        throw WorkbookTooLargeException("The workbook '" + file_.string() + "'",
                                        limits_.maxExpandedBytes);
    }
    // Only a completely decoded file replaces the sheets.
    sheets_ = std::move(sheets);
    return *this;
}

std::vector<Spreadsheet::NamedSheet> Spreadsheet::readZip(const std::string& bytes) const {
    auto decoder = SpreadsheetDecoder::decodeBytes(bytes, limits_);
    auto tables = decoder->takeTables();
    // The decoder goes before the sheets are built, so that what it still holds, such as an XLSX
    // file's shared strings, does not add to the peak memory. The tables share ownership of their
    // style pool.
    decoder.reset();
    std::vector<NamedSheet> sheets;
    sheets.reserve(tables.size());
    // Sheet styles are made when first used, once per workbook.
    const std::vector<CellStyle>* poolSource = nullptr;
    std::vector<std::optional<Style>> pool;
    const auto styleOf = [&](int32_t index) -> const Style& {
        // Index -1 marks a cell without a style; it and any index past the pool give the default.
        if (index < 0 || static_cast<size_t>(index) >= pool.size()) return Style::defaultStyle();
        auto& style = pool[static_cast<size_t>(index)];
        if (!style) {
            const CellStyle& s = (*poolSource)[static_cast<size_t>(index)];
            style.emplace("left", s.foreground, s.background, false, false);
        }
        return *style;
    };
    for (auto& [name, table] : tables) {
        // Tables of one workbook can share a pool, and then the styles already made are used
        // again. A different pool makes the old indexes meaningless, so the cache starts empty.
        if (table.styles.get() != poolSource) {
            poolSource = table.styles.get();
            pool.assign(poolSource ? poolSource->size() : 0, std::nullopt);
        }
        // The decoder's rows are already the sheet's texts, cut to the grid.
        const auto rowCount = static_cast<size_t>(table.rowCount);
        const auto columnCount = static_cast<size_t>(table.columnCount);
        std::vector<std::vector<Style>> style(rowCount);
        for (size_t r = 0; r < rowCount; ++r) {
            style[r].reserve(columnCount);
            const auto* styleRow = r < table.styleRows.size() ? &table.styleRows[r] : nullptr;
            for (size_t c = 0; c < columnCount; ++c) {
                // A style row that is missing or too short counts as -1, which keeps the style
                // grid as large as the text grid.
                style[r].push_back(styleOf(styleRow && c < styleRow->size() ? (*styleRow)[c] : -1));
            }
        }
        std::vector<Sheet::Row> data = std::move(table.rows);
        // Frees the style indexes before the next sheet is built. This must come after the style
        // loop, which reads the pool that the table keeps alive.
        table = SpreadsheetTable();
        sheets.emplace_back(name, std::make_shared<Sheet>(std::move(data), std::move(style)));
    }
    return sheets;
}

std::vector<std::string> Spreadsheet::splitLines(const std::string& bytes) {
    // The whole file is judged at once: a single invalid byte makes every byte count as Latin-1.
    return StringExtension::isValidUtf8(bytes) ? textLines(bytes) : textLines(latin1ToUtf8(bytes));
}

std::string Spreadsheet::latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            // Latin-1 codes equal the Unicode ones, so two bytes are enough: 0xE9 gives 0xC0 | 3 =
            // 0xC3, then 0x80 | 0x29 = 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Breaks at LF, CR or CRLF, the pair counting once. Empty lines inside the text are kept: "a\n\nb"
// gives three lines.
std::vector<std::string> Spreadsheet::textLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.emplace_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    // Only a last line without a line break is left here; a break at the very end adds no empty
    // line.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::vector<Spreadsheet::NamedSheet> Spreadsheet::readDelimited(const std::string& bytes) const {
    const std::vector<std::string> lines = splitLines(bytes);
    const auto parse = [&](const CSV& csv) {
        return csv.parseLines(lines, limits_.maxCells, limits_.maxExpandedBytes);
    };
    std::vector<CSV::Row> rows;
    if (extension_ == "tsv") {
        rows = parse(CSV::tsv());
    } else {
        const auto unsplit = [](const std::vector<CSV::Row>& r) {
            // Only the first row decides whether a delimiter fits. With "a;b" the comma leaves one
            // field, the semicolon gives two, and the tab is not tried. If none splits, the tab
            // result stands as a single column.
            return r.empty() || r.front().size() == 1;
        };
        rows = parse(CSV::commaSeparated());
        if (unsplit(rows)) rows = parse(CSV::semicolonSeparated());
        if (unsplit(rows)) rows = parse(CSV::tabSeparated());
    }
    // The sheet pads every row to the widest one: check the padded grid first.
    size_t width = 0;
    uint64_t textBytes = 0;
    for (const auto& row : rows) {
        width = std::max(width, row.size());
        for (const std::string& field : row) textBytes += field.size();
    }
    // One row of 50 fields among ten rows makes 500 cells, however short the others are.
    if (rows.size() * width * DecodeLimits::kCellBytes + textBytes > limits_.maxExpandedBytes) {
        throw WorkbookTooLargeException("The file", limits_.maxExpandedBytes);
    }
    std::vector<NamedSheet> sheets;
    sheets.emplace_back("Sheet1", std::make_shared<Sheet>(std::move(rows)));
    return sheets;
}

std::vector<std::string> Spreadsheet::getSheets() const {
    std::vector<std::string> names;
    names.reserve(sheets_.size());
    for (const auto& [name, sheet] : sheets_) names.push_back(name);
    return names;
}

std::shared_ptr<Sheet> Spreadsheet::getSheet(const std::string& name) const {
    for (const auto& [existing, sheet] : sheets_) {
        if (existing == name) return sheet;
    }
    // An unknown name gives a new empty sheet, so callers need no null check.
    return std::make_shared<Sheet>();
}

std::shared_ptr<Sheet> Spreadsheet::getFirstSheet() const {
    return sheets_.empty() ? Sheet::zero() : sheets_.front().second;
}

}  // namespace pkg_spreadsheet
