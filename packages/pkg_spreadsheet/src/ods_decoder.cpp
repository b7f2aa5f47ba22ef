/*
 * Turns the content.xml of an OpenDocument archive into tables of cell texts and style numbers.
 * The constructor does the whole job in a fixed order: parse the part, build the style pool, then
 * read the tables, since each table takes a share of the finished pool. Within a table the rows
 * are gathered first, the valueless tail is dropped, and each remaining row is decoded cell by
 * cell and widened by its repeat counts. Counts are checked against the limits before the copies
 * they ask for are made.
 */
#include "ods_decoder.h"

#include <pkg_core/string_extension.h>
#include <pkg_spreadsheet/spreadsheet_exception.h>

#include <cstring>

#include "decode_text.h"
#include "zip_archive.h"

namespace pkg_spreadsheet {

using detail::forEachDescendant;

namespace {

// Covered cells, those hidden under a merged neighbour, count as well: they take up a column, so
// leaving them out would shift the cells after them to the left.
bool isCell(pugi::xml_node node) {
    return node.type() == pugi::node_element &&
           (std::strcmp(node.name(), "table:table-cell") == 0 ||
            std::strcmp(node.name(), "table:covered-table-cell") == 0);
}

// A missing attribute means once. Zero and negative counts are returned as they are, and readRow
// treats them as "not there"; text that is no whole number throws, with at most 40 of its
// characters quoted.
int64_t repeatCount(pugi::xml_node node, const char* name) {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) return 1;
    if (auto whole = detail::parseWhole(a.value())) return *whole;
    throw SpreadsheetException("Invalid repeat count '" + std::string(a.value()).substr(0, 40) +
                               "' in " + name);
}

// The pointer returned belongs to the parsed document, so it is good only while that document
// lives.
const char* requireAttr(pugi::xml_node node, const char* name) {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) throw SpreadsheetException(std::string("A cell lacks its ") + name + " attribute");
    return a.value();
}

// Only the CR of a CR LF pair is skipped; the LF is copied on the next turn, so "a\r\nb" becomes
// "a\nb" and a lone CR stays. Looking at p[1] is within bounds because p[0] is not the terminator.
std::string withoutCrLf(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (p[0] == '\r' && p[1] == '\n') continue;
        out += *p;
    }
    return out;
}

// All text below an element in document order (spaces, tabs and breaks add nothing).
std::string paragraphText(pugi::xml_node paragraph) {
    // The paragraph's own first text sits in its value and not in a child node, so it has to be
    // taken before the walk over the children.
    std::string out = withoutCrLf(paragraph.value());
    pugi::xml_node cur = paragraph.first_child();
    while (cur) {
        // Text nodes, and the first text of an element, which the parser keeps as its value.
        out += withoutCrLf(cur.value());
        // Depth first without recursion: go down if possible, else climb until a next sibling
        // exists. Climbing stops at the paragraph itself, which keeps the walk from running on
        // into its siblings.
        if (cur.first_child()) {
            cur = cur.first_child();
            continue;
        }
        while (cur && !cur.next_sibling() && cur != paragraph) cur = cur.parent();
        if (!cur || cur == paragraph) break;
        cur = cur.next_sibling();
    }
    return out;
}

// Takes exactly `count` digits at pos or fails. pos moves only on success, while `out` may already
// hold part of the number after a failure.
bool readDigits(const std::string& s, size_t& pos, size_t count, int64_t& out) {
    if (pos + count > s.size()) return false;
    out = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = s[pos + i];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    pos += count;
    return true;
}

}  // namespace

// One cursor runs through the text, each part moving it past what it took, and the text is
// accepted only if the cursor ends behind its last character. Separators are optional, so
// 20240315T1030 and 2024-03-15T10:30 both give 2024-03-15T10:30:00.000.
std::string OdsDecoder::isoDateText(const std::string& text) {
    const auto fail = [&]() {
        return SpreadsheetException("Invalid date value '" + text.substr(0, 40) + "'");
    };
    size_t pos = 0;
    int sign = 1;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        sign = text[pos] == '-' ? -1 : 1;
        ++pos;
    }
    size_t yearDigits = 0;
    while (pos + yearDigits < text.size() &&
           std::isdigit(static_cast<unsigned char>(text[pos + yearDigits]))) {
        ++yearDigits;
    }
    // Basic form without separators: the year is four digits then.
    if (yearDigits == 8) yearDigits = 4;
    if (yearDigits < 4 || yearDigits > 6) throw fail();
    // Parts the text leaves out keep their zero, so a date alone means midnight.
    int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, micros = 0;
    if (!readDigits(text, pos, yearDigits, year)) throw fail();
    year *= sign;
    if (pos < text.size() && text[pos] == '-') ++pos;
    if (!readDigits(text, pos, 2, month)) throw fail();
    if (pos < text.size() && text[pos] == '-') ++pos;
    if (!readDigits(text, pos, 2, day)) throw fail();
    bool utc = false;
    int64_t offsetMinutes = 0;
    if (pos < text.size()) {
        if (text[pos] != 'T' && text[pos] != ' ') throw fail();
        ++pos;
        if (!readDigits(text, pos, 2, hour)) throw fail();
        if (pos < text.size() && text[pos] == ':') ++pos;
        // Minutes and seconds are read only if a digit follows; after a bare hour, as in T10Z, the
        // cursor goes straight on to the zone.
        if (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
            if (!readDigits(text, pos, 2, minute)) throw fail();
            if (pos < text.size() && text[pos] == ':') ++pos;
            if (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
                if (!readDigits(text, pos, 2, second)) throw fail();
                if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
                    ++pos;
                    size_t n = 0;
                    // Weight of the first fraction digit in microseconds: .25 adds 2 * 100000 + 5
                    // * 10000 = 250000. Digits after the sixth are passed over without rounding,
                    // so .1234567 counts as 123456.
                    int64_t scale = 100000;
                    while (pos < text.size() &&
                           std::isdigit(static_cast<unsigned char>(text[pos]))) {
                        if (n < 6) micros += (text[pos] - '0') * scale;
                        scale /= 10;
                        ++n;
                        ++pos;
                    }
                    if (n == 0) throw fail();
                }
            }
        }
        if (pos < text.size() && text[pos] == ' ') ++pos;
        if (pos < text.size()) {
            if (text[pos] == 'Z' || text[pos] == 'z') {
                utc = true;
                ++pos;
            } else if (text[pos] == '+' || text[pos] == '-') {
                // The sign is kept apart so that it covers hours and minutes alike: -03:30 is -(3
                // * 60 + 30) = -210 minutes.
                const int64_t zoneSign = text[pos] == '-' ? -1 : 1;
                ++pos;
                int64_t zh = 0, zm = 0;
                if (!readDigits(text, pos, 2, zh)) throw fail();
                if (pos < text.size() && text[pos] == ':') ++pos;
                // The zone's minutes may be missing, as in +02, but whatever follows its hours has
                // to be two digits.
                if (pos < text.size() && !readDigits(text, pos, 2, zm)) throw fail();
                utc = true;
                offsetMinutes = zoneSign * (zh * 60 + zm);
            }
        }
        if (pos != text.size()) throw fail();
    }
    // Checked before the month is cast to unsigned and handed on. Hour 24 is let through:
    // 2024-01-01T24:00 comes out as 2024-01-02T00:00:00.000.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 24 || minute > 59 || second > 59) {
        throw fail();
    }
    // Without a zone the fields stand as written; no local time zone takes part.
    const int64_t days = detail::daysFromCivil(year, static_cast<unsigned>(month), 1) + day - 1;
    // The offset is taken off before the sum is turned back into a date, so it can move the day as
    // well: 2024-01-01T01:00+02:00 becomes 2023-12-31T23:00:00.000Z.
    const int64_t millis = days * 86'400'000 +
                           ((hour * 60 + minute - offsetMinutes) * 60 + second) * 1000 +
                           micros / 1000;
    std::string out = detail::isoDateTime(millis);
    // isoDateTime stops at milliseconds, so the microseconds left over are added as three more
    // digits: .123456 gives .123 from there and 456 here, while .5 leaves nothing over and stays
    // .500.
    if (micros % 1000 != 0) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%03d", static_cast<int>(micros % 1000));
        out += buf;
    }
    if (utc) out += "Z";
    return out;
}

// The nodes handed to readStyles and readTable are mere handles into `content`, which ends with
// this constructor; none of them may be kept in a member or a table.
OdsDecoder::OdsDecoder(ZipArchive& archive, const DecodeLimits& limits)
    : SpreadsheetDecoder(limits) {
    bool found = false;
    std::string bytes = archive.read("content.xml", &found);
    if (!found) throw SpreadsheetException("The workbook has no content part 'content.xml'");
    detail::XmlPart content;
    detail::parseXml(content, std::move(bytes), "content.xml");
    readStyles(content.doc);
    std::vector<pugi::xml_node> tables;
    forEachDescendant(content.doc, "table:table", [&](pugi::xml_node t) { tables.push_back(t); });
    for (pugi::xml_node table : tables) readTable(table);
}

// Fills the pool and the name index together. Slot 0 is the default style, and styleOf falls back
// on it, so the pool must start with that entry. If a name occurs twice, the later style wins in
// the index.
void OdsDecoder::readStyles(pugi::xml_node root) {
    auto pool = std::make_shared<std::vector<CellStyle>>(1, CellStyle::defaultStyle());
    styleIndex_.clear();
    forEachDescendant(root, "style:style", [&](pugi::xml_node style) {
        const pugi::xml_attribute name = style.attribute("style:name");
        if (!name || !style.attribute("style:family")) {
            throw SpreadsheetException("A cell style lacks its name or family");
        }
        // A style without cell properties gets no pool entry; cells naming it end up at slot 0
        // like those with an unknown style.
        const pugi::xml_node props = detail::firstDescendant(style, "style:table-cell-properties");
        if (!props) return;
        CellStyle cellStyle;
        if (const pugi::xml_attribute bg = props.attribute("fo:background-color")) {
            std::string colour = bg.value();
            if (const size_t hash = colour.find('#'); hash != std::string::npos)
                colour.erase(hash, 1);
            // The colour is stored as alpha, red, green, blue with full opacity in front:
            // "#ffcc00" becomes "FFFFCC00".
            cellStyle.background = "FF" + StringExtension::toUpperCase(colour);
        }
        pool->push_back(cellStyle);
        styleIndex_[name.value()] = static_cast<int32_t>(pool->size() - 1);
    });
    stylePool_ = std::move(pool);
}

// The declared value type picks the attribute to read. A cell with another type, or with none, is
// read from its paragraphs instead, which is how strings get here.
CellValue OdsDecoder::cellValue(pugi::xml_node cell) const {
    const char* type = cell.attribute("office:value-type").value();
    if (std::strcmp(type, "float") == 0 || std::strcmp(type, "percentage") == 0 ||
        std::strcmp(type, "currency") == 0) {
        CellValue number = detail::parseNumber(requireAttr(cell, "office:value"), "a cell");
        // A truth value can also be stored as a number with this formula; it is turned back into a
        // boolean, true just when the number is 1. The number may be held as whole or real, so
        // both are compared.
        if (std::strcmp(cell.attribute("table:formula").value(), "of:=TRUE()") == 0) {
            const bool one = std::holds_alternative<int64_t>(number)
                                 ? std::get<int64_t>(number) == 1
                                 : std::get<double>(number) == 1.0;
            return one;
        }
        return number;
    }
    if (std::strcmp(type, "boolean") == 0) {
        return StringExtension::toLowerCase(requireAttr(cell, "office:boolean-value")) == "true";
    }
    if (std::strcmp(type, "date") == 0) return isoDateText(requireAttr(cell, "office:date-value"));
    if (std::strcmp(type, "time") == 0) {
        std::string t = requireAttr(cell, "office:time-value");
        if (t.size() < 3) throw SpreadsheetException("Invalid time value '" + t + "'");
        // Cuts the leading "PT" and the closing "S" of a duration, and the loop then puts colons
        // for the unit letters: "PT12H30M15S" becomes "12H30M15" and then "12:30:15". The size
        // check above keeps the length from going below zero.
        t = t.substr(2, t.size() - 3);
        for (char& c : t) {
            if (c == 'H' || c == 'M' || c == '|') c = ':';
        }
        return t;
    }
    // Tells a cell without paragraphs, which has no value, from one whose paragraph is empty,
    // which yields an empty string. It also puts the line feed between paragraphs and not before
    // the first.
    bool any = false;
    std::string text;
    for (pugi::xml_node p : cell.children("text:p")) {
        if (any) text += '\n';
        text += paragraphText(p);
        any = true;
    }
    if (!any) return {};
    return text;
}

int32_t OdsDecoder::styleOf(pugi::xml_node cell) const {
    if (const pugi::xml_attribute name = cell.attribute("table:style-name")) {
        if (const auto it = styleIndex_.find(name.value()); it != styleIndex_.end())
            return it->second;
    }
    return 0;
}

void OdsDecoder::readTable(pugi::xml_node element) {
    const pugi::xml_attribute nameAttr = element.attribute("table:name");
    if (!nameAttr) throw SpreadsheetException("A table of the workbook has no name");
    const std::string name = StringExtension::trim(nameAttr.value());
    SpreadsheetTable& table = newTable(name);
    table.styles = stylePool_;

    std::vector<pugi::xml_node> rows;
    // Rows are sought at any depth, so those inside row groups or header rows are found too, in
    // document order.
    forEachDescendant(element, "table:table-row", [&](pugi::xml_node r) { rows.push_back(r); });
    // Applications pad a sheet to its full size with repeated empty rows: drop them unread.
    size_t used = rows.size();
    // Runs from the last row upwards and stops at the first row holding a value. Empty rows
    // further up stay, because the rows below them must keep their numbers.
    while (used > 0) {
        bool hasValue = false;
        for (pugi::xml_node cell = rows[used - 1].first_child(); cell && !hasValue;
             cell = cell.next_sibling()) {
            try {
                hasValue = isCell(cell) && !isNone(cellValue(cell));
            } catch (const SpreadsheetException&) {
                hasValue = true;  // read as a row, so the failure names its cell
            }
        }
        if (hasValue) break;
        --used;
    }
    for (size_t i = 0; i < used; ++i) readRow(rows[i], name, table);
    finishTable(name, table);
}

// Works in two passes. The first decodes each cell element once and drops the valueless tail, so
// that padding such as an empty cell repeated 16000 times is never expanded; the second writes out
// the repeats into a row of texts and a row of styles of equal length.
void OdsDecoder::readRow(pugi::xml_node row, const std::string& sheet, SpreadsheetTable& table) {
    std::vector<pugi::xml_node> cells;
    std::vector<CellValue> values;
    // Column number of the current cell, counted from 1 and used for error messages only. After a
    // first cell repeated 3 times the next one is column 4. Counts out of range are not added
    // here; the second pass deals with them.
    int64_t column = 1;
    for (pugi::xml_node cell = row.first_child(); cell; cell = cell.next_sibling()) {
        if (!isCell(cell)) continue;
        cells.push_back(cell);
        try {
            values.push_back(cellValue(cell));
        } catch (const SpreadsheetException& e) {
            // The file has no references: count them out, as the operator sees the sheet.
            throw cellError(sheet,
                            columnName(static_cast<size_t>(column)) +
                                std::to_string(table.rows.size() + 1),
                            e.what());
        }
        const int64_t repeat = repeatCount(cell, "table:number-columns-repeated");
        if (repeat > 0 && repeat <= limits_.maxColumns) column += repeat;
    }
    while (!values.empty() && isNone(values.back())) {
        values.pop_back();
        cells.pop_back();
    }

    SpreadsheetTable::TextRow valueRow;
    SpreadsheetTable::StyleRow styleRow;
    uint64_t rowText = 0;
    bool holdsValue = false;
    for (size_t i = 0; i < cells.size(); ++i) {
        const int64_t repeat = repeatCount(cells[i], "table:number-columns-repeated");
        if (repeat <= 0) continue;
        // Compared with the room left, not with a sum, so a huge count cannot overflow the
        // addition.
        if (repeat > limits_.maxColumns - static_cast<int64_t>(valueRow.size())) {
            throw SpreadsheetException("A row reaches beyond column " +
                                       std::to_string(limits_.maxColumns) + " of the sheet");
        }
        // Repeats copy the text: count the copies before they are made.
        if (const auto* text = std::get_if<std::string>(&values[i])) {
            const uint64_t bytes = static_cast<uint64_t>(repeat) * text->size();
            spendCells(0, bytes);
            rowText += bytes;
        }
        const int32_t style = styleOf(cells[i]);
        // Has to be asked before the value is moved into cellValueToText on the next line.
        const bool isValue = !isNone(values[i]);
        valueRow.insert(valueRow.end(), static_cast<size_t>(repeat),
                        cellValueToText(std::move(values[i])));
        styleRow.insert(styleRow.end(), static_cast<size_t>(repeat), style);
        if (isValue) {
            table.noteValue(valueRow);
            holdsValue = true;
        }
    }

    const int64_t repeat = repeatCount(row, "table:number-rows-repeated");
    // A row repeated zero times adds nothing to the table, though its texts have been counted
    // already.
    if (repeat <= 0) return;
    if (repeat > limits_.maxRows - static_cast<int64_t>(table.rows.size())) {
        throw SpreadsheetException("The sheet has more than " + std::to_string(limits_.maxRows) +
                                   " rows");
    }
    const auto width = static_cast<int64_t>(valueRow.size());
    // Dividing avoids the product, which might overflow. With maxCells 100 and width 30 the
    // quotient is 3, so 4 repeats, or 120 cells, are refused.
    if (width > 0 && repeat > limits_.maxCells / width) {
        throw SpreadsheetException("The workbook holds more than " +
                                   std::to_string(limits_.maxCells) + " cells; refused");
    }
    // The text of one copy was counted cell by cell above, so only the others are added: 10 bytes
    // repeated 3 times are 10 there and 20 here.
    spendCells(width * repeat, rowText * static_cast<uint64_t>(repeat - 1));
    // Makes all copies but one; the last takes over the row itself by move. Both lists grow in
    // step, so a row and its styles share an index.
    for (int64_t copy = 1; copy < repeat; ++copy) {
        table.rows.push_back(valueRow);
        table.styleRows.push_back(styleRow);
    }
    table.rows.push_back(std::move(valueRow));
    table.styleRows.push_back(std::move(styleRow));
    table.noteRow(holdsValue);
}

}  // namespace pkg_spreadsheet
