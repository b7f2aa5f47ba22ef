/*
 * Turns the XML parts of an XLSX package into tables of display text and style indexes. The
 * constructor runs the four readers in a fixed order: relationships name the parts, and styles and
 * shared strings must be complete before the sheets refer to them by position. Each worksheet
 * first goes through the fast scanner and, if that gives up, through a full XML parse. Both ways
 * deliver a RowXml to readRow, which calls readCell for each cell; numbers take their form from
 * the cell's format in numberText and numberValue.
 */
#include "xlsx_decoder.h"

#include <pkg_core/string_extension.h>
#include <pkg_spreadsheet/spreadsheet_exception.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "decode_text.h"
#include "sheet_rows_scanner.h"
#include "zip_archive.h"

namespace pkg_spreadsheet {

using detail::firstDescendant;
using detail::forEachDescendant;
using detail::parseWhole;
using detail::valueText;

namespace {

// Relationship types are compared as whole strings; any type other than these three is passed
// over.
const char* kRelStyles =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
const char* kRelWorksheet =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
const char* kRelSharedStrings =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
const char* kRelNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The default indexed colours of SpreadsheetML, alpha first.
const char* const kDefaultPalette[64] = {
    "FF000000", "FFFFFFFF", "FFFF0000", "FF00FF00", "FF0000FF", "FFFFFF00", "FFFF00FF", "FF00FFFF",
    "FF000000", "FFFFFFFF", "FFFF0000", "FF00FF00", "FF0000FF", "FFFFFF00", "FFFF00FF", "FF00FFFF",
    "FF800000", "FF008000", "FF000080", "FF808000", "FF800080", "FF008080", "FFC0C0C0", "FF808080",
    "FF9999FF", "FF993366", "FFFFFFCC", "FFCCFFFF", "FF660066", "FFFF8080", "FF0066CC", "FFCCCCFF",
    "FF000080", "FFFF00FF", "FFFFFF00", "FF00FFFF", "FF800080", "FF800000", "FF008080", "FF0000FF",
    "FF00CCFF", "FFCCFFFF", "FFCCFFCC", "FFFFFF99", "FF99CCFF", "FFFF99CC", "FFCC99FF", "FFFFCC99",
    "FF3366FF", "FF33CCCC", "FF99CC00", "FFFFCC00", "FFFF9900", "FFFF6600", "FF666699", "FF969696",
    "FF003366", "FF339966", "FF003300", "FF333300", "FF993300", "FF993366", "FF333399", "FF333333"};

constexpr int64_t kMillisPerDay = 86'400'000;

// Part paths: an absolute target is taken from the archive root, any other below "xl/".
std::string partPath(const std::string& target) {
    // Names in the archive have no leading slash: "/xl/styles.xml" becomes "xl/styles.xml", and
    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
    return !target.empty() && target[0] == '/' ? target.substr(1) : "xl/" + target;
}

// An absent attribute gives the text "null" unless the caller names another, which keeps it apart
// from one that is present but empty.
std::string attr(pugi::xml_node node, const char* name, const char* absent = "null") {
    const pugi::xml_attribute a = node.attribute(name);
    return a ? a.value() : absent;
}

// For numbers the decoder cannot go on without. The message quotes at most 40 bytes, so a huge
// attribute does not fill it.
int64_t requireWhole(std::string_view text, const std::string& what) {
    if (auto value = parseWhole(text)) return *value;
    throw SpreadsheetException("Invalid number '" + std::string(text.substr(0, 40)) + "' in " +
                               what);
}

// The relationship id of a sheet: the attribute "id" in the relationships namespace,
// whatever prefix the file binds it to.
pugi::xml_attribute relationshipId(pugi::xml_node sheet) {
    if (pugi::xml_attribute a = sheet.attribute("r:id")) return a;
    for (pugi::xml_attribute a : sheet.attributes()) {
        const char* name = a.name();
        const char* colon = std::strchr(name, ':');
        if (!colon || std::strcmp(colon + 1, "id") != 0) continue;
        const std::string xmlns = "xmlns:" + std::string(name, colon);
        // For "rel:id" this looks for "xmlns:rel" on the sheet and then outwards. The nearest
        // declaration decides, so the walk ends there even when it binds the prefix to another
        // namespace.
        for (pugi::xml_node n = sheet; n; n = n.parent()) {
            if (pugi::xml_attribute ns = n.attribute(xmlns.c_str())) {
                if (std::strcmp(ns.value(), kRelNamespace) == 0) return a;
                break;
            }
        }
    }
    return {};
}

// Milliseconds of a serial day count, rounded to the nearest millisecond: serials are
// stored with 15 digits, and truncating would turn 09:30:00 into 09:29:59.
int64_t serialMillis(double serial) {
    const double millis = std::round(serial * 24 * 3600 * 1000);
    // Checked before the cast, because converting a double that does not fit an int64_t is
    // undefined. The bound is 100 million days on either side of serial 0.
    if (!std::isfinite(millis) || std::fabs(millis) > 8.64e15) {
        throw SpreadsheetException("Invalid date or time value " + realToText(serial));
    }
    return static_cast<int64_t>(millis);
}

std::string dateText(double serial) {
    // Serial 0 is 1899-12-30; no time zone takes part.
    static const int64_t epoch = detail::daysFromCivil(1899, 12, 30) * kMillisPerDay;
    // Serial 45292 is 1 January 2024; a fraction is the time of that day.
    return detail::isoDateTime(epoch + serialMillis(serial));
}

std::string timeText(double serial) {
    // Whole days are dropped, so 1.25 gives 06:00:00. The remainder of a negative serial is
    // negative and is moved up by a day: -0.25 gives 18:00:00.
    int64_t ofDay = serialMillis(serial) % kMillisPerDay;
    if (ofDay < 0) ofDay += kMillisPerDay;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(ofDay / 3'600'000),
                  static_cast<int>(ofDay / 60'000 % 60), static_cast<int>(ofDay / 1000 % 60));
    return buf;
}

bool named(pugi::xml_node node, char a, char b = '\0') {
    // Compares names of one or two letters without a library call. For a single letter b is the
    // terminator itself, and each test stops before anything past the end is read.
    const char* name = node.name();
    return name[0] == a && name[1] == b && (b == '\0' || name[2] == '\0');
}

// The value text of an element; most hold one run of text, kept as the element's value.
std::string textOf(pugi::xml_node node) {
    // A carriage return or child nodes need the slower valueText; everything else is returned as
    // it stands.
    if (!node.first_child() && !std::strchr(node.value(), '\r')) return node.value();
    return valueText(node);
}

double realOf(const std::string& text) {
    if (auto real = detail::parseReal(text)) return *real;
    throw SpreadsheetException("Invalid number '" + text.substr(0, 40) + "' in a cell");
}

}  // namespace

XlsxDecoder::XlsxDecoder(ZipArchive& archive, const DecodeLimits& limits)
    : SpreadsheetDecoder(limits) {
    // Must run first: until it has set their targets, readStyles and readSharedStrings return
    // without reading the part.
    readRelationships(archive);
    readStyles(archive);
    readSharedStrings(archive);
    readSheets(archive);
}

void XlsxDecoder::readRelationships(ZipArchive& archive) {
    const std::string name = "xl/_rels/workbook.xml.rels";
    bool found = false;
    std::string bytes = archive.read(name, &found);
    // Without this part no worksheet has a target, so readSheets refuses the first sheet it meets.
    if (!found) return;
    detail::XmlPart part;
    detail::parseXml(part, std::move(bytes), name);
    forEachDescendant(part.doc, "Relationship", [&](pugi::xml_node rel) {
        const char* type = rel.attribute("Type").value();
        if (std::strcmp(type, kRelStyles) == 0) {
            stylesTarget_ = attr(rel, "Target");
        } else if (std::strcmp(type, kRelWorksheet) == 0) {
            const pugi::xml_attribute id = rel.attribute("Id");
            const pugi::xml_attribute target = rel.attribute("Target");
            // Worksheets are found through the Id alone, so an incomplete entry is an error here.
            // The other two targets are single values, where a later relationship of the same type
            // replaces an earlier one.
            if (!id || !target) {
                throw SpreadsheetException("A worksheet relationship lacks its Id or Target");
            }
            worksheetTargets_[id.value()] = target.value();
        } else if (std::strcmp(type, kRelSharedStrings) == 0) {
            sharedStringsTarget_ = attr(rel, "Target");
        }
    });
}

// Collects number formats and background colours. Cells refer to a format by its position among
// the xf elements of cellXfs, so numberFormatIds_ and cellStyles_ must follow that order.
void XlsxDecoder::readStyles(ZipArchive& archive) {
    palette_.assign(std::begin(kDefaultPalette), std::end(kDefaultPalette));
    if (!stylesTarget_) return;
    const std::string name = partPath(*stylesTarget_);
    bool found = false;
    std::string bytes = archive.read(name, &found);
    // With no styles part numberFormatIds_ stays empty, and numberValue then refuses a number cell
    // that names a style.
    if (!found) return;
    detail::XmlPart part;
    detail::parseXml(part, std::move(bytes), name);
    const pugi::xml_node root = part.doc;

    const pugi::xml_node cellXfs = firstDescendant(root, "cellXfs");
    if (!cellXfs) throw SpreadsheetException("The styles part '" + name + "' has no cellXfs");
    for (pugi::xml_node xf : cellXfs.children("xf")) {
        const pugi::xml_attribute id = xf.attribute("numFmtId");
        // An xf without an id still gets an entry, 0, or all later positions would shift.
        numberFormatIds_.push_back(id ? requireWhole(id.value(), "numFmtId") : 0);
    }

    if (const pugi::xml_node numFmts = firstDescendant(root, "numFmts")) {
        for (pugi::xml_node numFmt : numFmts.children("numFmt")) {
            const pugi::xml_attribute id = numFmt.attribute("numFmtId");
            // A format without an id cannot be referred to by any xf.
            if (!id) continue;
            customFormats_[requireWhole(id.value(), "numFmtId")] = attr(numFmt, "formatCode");
        }
    }

    if (const pugi::xml_node indexed = firstDescendant(root, "indexedColors")) {
        std::vector<std::string> collected;
        for (pugi::xml_node color : indexed.children("rgbColor")) {
            collected.push_back(attr(color, "rgb"));
        }
        // A list of 64 or more colours replaces the defaults. A shorter one goes behind them, so
        // its first colour has position 64 and positions 0 to 63 keep their meaning.
        if (collected.size() >= 64) {
            palette_ = std::move(collected);
        } else {
            palette_.insert(palette_.end(), collected.begin(), collected.end());
        }
    }

    forEachDescendant(root, "patternFill", [&](pugi::xml_node fill) {
        // A fill without children records its pattern type; "none" is turned into white further
        // down.
        if (!detail::hasChildNodes(fill)) {
            fillBackgrounds_.push_back(attr(fill, "patternType"));
            return;
        }
        for (pugi::xml_node bg : fill.children("bgColor")) {
            if (const pugi::xml_attribute rgb = bg.attribute("rgb")) {
                fillBackgrounds_.push_back(rgb.value());
            } else if (const pugi::xml_attribute indexed = bg.attribute("indexed")) {
                const auto position = parseWhole(indexed.value());
                // The palette must be final by now. A position outside it is kept as its number:
                // 64 with the default palette stays "64", which the check for integers below turns
                // into white.
                fillBackgrounds_.push_back(position && *position >= 0 &&
                                                   static_cast<size_t>(*position) < palette_.size()
                                               ? palette_[static_cast<size_t>(*position)]
                                               : std::string(indexed.value()));
            } else {
                fillBackgrounds_.push_back("null");
            }
        }
    });

    // The number formats are already collected at this point, so such a part still formats its
    // numbers; its cells just get no colours.
    if (!firstDescendant(root, "cellStyleXfs")) return;
    for (pugi::xml_node xf : cellXfs.children("xf")) {
        int64_t position = 0;
        if (const pugi::xml_attribute fillId = xf.attribute("fillId")) {
            const std::string text = StringExtension::trim(fillId.value());
            if (auto whole = parseWhole(text)) {
                position = *whole;
            } else {
                // A fillId that is not a whole number counts as 1 for "true" and as 0 for anything
                // else, the same as an absent one.
                position = StringExtension::toLowerCase(text) == "true" ? 1 : 0;
            }
        }
        // Refused before the cast, which would make a negative value a huge position.
        if (position < 0) throw SpreadsheetException("A cell format has a negative fillId");
        const auto pos = static_cast<size_t>(position);
        // The fills are tried first, then the palette, and a position past both gives white.
        std::string candidate = pos < fillBackgrounds_.size() ? fillBackgrounds_[pos]
                                : pos < palette_.size()       ? palette_[pos]
                                                              : "FFFFFFFF";
        if (candidate == "none" || candidate.empty() || StringExtension::isInteger(candidate)) {
            candidate = "FFFFFFFF";
        }
        // Fonts are not read, so every format has black text.
        cellStyles_.push_back(CellStyle{"FF000000", candidate});
    }
}

void XlsxDecoder::readSharedStrings(ZipArchive& archive) {
    if (!sharedStringsTarget_) return;
    const std::string name = partPath(*sharedStringsTarget_);
    bool found = false;
    std::string bytes = archive.read(name, &found);
    // Without the part the list stays empty, and a cell that refers to it is refused in readCell.
    if (!found) return;
    detail::XmlPart part;
    detail::parseXml(part, std::move(bytes), name);
    forEachDescendant(part.doc, "si", [&](pugi::xml_node si) {
        // Formatted text is split into runs, which are joined here: "Hel" and "lo" give "Hello".
        // An si without text still adds an empty entry, because cells refer to entries by
        // position.
        std::string text;
        forEachDescendant(si, "t", [&](pugi::xml_node t) { text += valueText(t); });
        sharedStrings_.push_back(std::move(text));
    });
}

void XlsxDecoder::readSheets(ZipArchive& archive) {
    // The cell formats, then the default style in the last place.
    auto pool = std::make_shared<std::vector<CellStyle>>(cellStyles_);
    // Its index is therefore cellStyles_.size(), which readCell gives to cells without a style of
    // their own.
    pool->push_back(CellStyle::defaultStyle());
    stylePool_ = std::move(pool);

    detail::XmlPart workbook;
    detail::parseXml(workbook, archive.read("xl/workbook.xml"), "xl/workbook.xml");
    // These nodes point into the workbook document, which has to stay alive until the loop below
    // has ended.
    std::vector<pugi::xml_node> sheets;
    forEachDescendant(workbook.doc, "sheet",
                      [&](pugi::xml_node sheet) { sheets.push_back(sheet); });

    for (pugi::xml_node sheet : sheets) {
        const pugi::xml_attribute nameAttr = sheet.attribute("name");
        if (!nameAttr) throw SpreadsheetException("A sheet of the workbook has no name");
        const std::string name = StringExtension::trim(nameAttr.value());
        SpreadsheetTable& table = newTable(name);
        table.styles = stylePool_;
        // Kept for readRow, which names the sheet in its error messages.
        sheetName_ = name;

        const pugi::xml_attribute rid = relationshipId(sheet);
        const auto target = worksheetTargets_.find(rid ? rid.value() : "");
        if (!rid || target == worksheetTargets_.end()) {
            throw SpreadsheetException("The sheet '" + name + "' is not a worksheet");
        }
        const std::string path = partPath(target->second);
        bool found = false;
        std::string bytes = archive.read(path, &found);
        if (!found) throw SpreadsheetException("The worksheet part '" + path + "' is missing");
        // Checked before scanRows, which works on the bytes as they stand and tells its parser
        // that they are UTF-8.
        if (!StringExtension::isValidUtf8(bytes)) {
            throw SpreadsheetException("'" + path + "' is not valid UTF-8");
        }
        // The scanner only reads the bytes, so they can still be moved into the full parser
        // afterwards. When it gives up it leaves the table empty again.
        if (!scanRows(bytes, table)) {
            // One worksheet's document at a time: it is freed before the next is read.
            detail::XmlPart part;
            detail::parseXml(part, std::move(bytes), path);
            const pugi::xml_node sheetData = part.doc.child("worksheet").child("sheetData");
            if (!sheetData) {
                throw SpreadsheetException("The worksheet part '" + path + "' has no sheetData");
            }
            // One row object serves the whole sheet, so the storage of its cells is used again
            // from row to row.
            RowXml row;
            for (pugi::xml_node node : sheetData.children("row")) {
                rowFromNode(node, row);
                readRow(row, table);
            }
        }
        // Has to wait for the last row: only then are the height and width that all rows are
        // padded to known.
        finishTable(name, table);
    }
}

bool XlsxDecoder::scanRows(const std::string& xml, SpreadsheetTable& table) {
    // A sheet's rows are read straight from its text, without a document tree, when the
    // part has the plain layout: no comment, CDATA section or processing instruction, and
    // a well-formed rest around one sheetData element. Anything else, and any row text
    // the scanner does not know, is left to the full parser.
    for (const char marker : {'!', '?'}) {
        for (size_t at = xml.find(marker); at != std::string::npos; at = xml.find(marker, at + 1)) {
            // The XML declaration is the one accepted use of "<?". Its question mark is at
            // position 1, or at 4 behind a three-byte byte order mark.
            const bool declaration =
                marker == '?' && (at == 1 || at == 4) && xml.compare(at - 1, 5, "<?xml") == 0;
            if (at > 0 && xml[at - 1] == '<' && !declaration) return false;
        }
    }
    const size_t open = xml.find("<sheetData");
    if (open == std::string::npos) return false;
    const size_t openEnd = xml.find('>', open);
    // A sheetData that closes itself has no end tag to search for and goes to the full parser.
    if (openEnd == std::string::npos || xml[openEnd - 1] == '/') return false;
    // "<sheetData" has 10 characters, so this is the one after it. It has to end the name, or a
    // longer element name would match too. The '>' found above guarantees that the position
    // exists.
    const char after = xml[open + 10];
    if (after != '>' && after != ' ' && after != '\t' && after != '\r' && after != '\n')
        return false;
    const size_t close = xml.rfind("</sheetData>");
    if (close == std::string::npos || close < openEnd) return false;

    // Everything except the rows is parsed, which checks the surroundings without building a tree
    // of the cells. Up to openEnd the positions are the same as in the full text.
    std::string skeleton = xml.substr(0, openEnd + 1) + xml.substr(close);
    pugi::xml_document doc;
    if (!doc.load_buffer_inplace(skeleton.data(), skeleton.size(), detail::kParseOptions,
                                 pugi::encoding_utf8)) {
        return false;
    }
    const pugi::xml_node sheetData = doc.child("worksheet").child("sheetData");
    // The parser reports where the element's name begins, one past the '<'. If this equals the
    // place found by the text search, the search hit the worksheet's real sheetData and not the
    // same letters elsewhere.
    if (!sheetData || sheetData.offset_debug() != static_cast<ptrdiff_t>(open + 1) ||
        sheetData.first_child()) {
        return false;
    }

    const int64_t spent = cellsSpent_;
    const bool scanned =
        scanSheetRows(std::string_view(xml).substr(openEnd + 1, close - openEnd - 1),
                      [&](const RowXml& row) { readRow(row, table); });
    if (!scanned) {
        cellsSpent_ = spent;
        // Rows delivered before the scanner gave up have to go: the full parser starts again at
        // the first row, and readRow derives missing row numbers from how many rows the table has.
        table.rows.clear();
        table.styleRows.clear();
        table.rowCount = 0;
        table.columnCount = 0;
    }
    return scanned;
}

// Fills the same structure as the scanner, so that readRow gives the same result whichever way a
// row was read.
void XlsxDecoder::rowFromNode(pugi::xml_node node, RowXml& row) {
    row.count = 0;
    const pugi::xml_attribute r = node.attribute("r");
    // An absent attribute reads as an empty text, so the flag is what tells the two apart.
    row.hasR = static_cast<bool>(r);
    row.r = r.value();
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element || !named(c, 'c')) continue;
        CellXml& cell = row.addCell();
        for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
            const char* name = a.name();
            // Only the attributes r, t and s matter, and the first of each name counts.
            if (name[0] == '\0' || name[1] != '\0') continue;
            bool* has = name[0] == 'r'   ? &cell.hasR
                        : name[0] == 't' ? &cell.hasT
                        : name[0] == 's' ? &cell.hasS
                                         : nullptr;
            if (!has || *has) continue;
            *has = true;
            (name[0] == 'r' ? cell.r : name[0] == 't' ? cell.t : cell.s) = a.value();
        }
        cell.hasChildNodes = detail::hasChildNodes(c);
        for (pugi::xml_node child = c.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (named(child, 'f')) cell.hasF = true;
            // Only the first v gives the value, while an f anywhere among the children marks a
            // formula.
            if (named(child, 'v') && !cell.hasV) {
                cell.hasV = true;
                cell.v = textOf(child);
            }
        }
        // Inline strings keep their t inside another element, hence the search at any depth.
        if (const pugi::xml_node t = firstDescendant(c, "t")) {
            cell.hasText = true;
            cell.text = textOf(t);
        }
    }
}

// Appends one row to the table. Cells are read into local rows first and moved in at the end, so
// the number of rows in the table stays the number of the previous row until then.
void XlsxDecoder::readRow(const RowXml& row, SpreadsheetTable& table) {
    SpreadsheetTable::TextRow values;
    SpreadsheetTable::StyleRow styles;
    bool holdsValue = false;
    if (!table.rows.empty()) {
        // The width of the previous row is a good guess for this one.
        values.reserve(table.rows.back().size());
        styles.reserve(table.rows.back().size());
    }
    for (size_t i = 0; i < row.count; ++i) {
        // Taken before the call, since readCell may already have padded the row when it throws. It
        // names a cell without a reference: the third cell of row 7 becomes "C7".
        const size_t column = values.size() + 1;
        try {
            if (readCell(row.cells[i], values, styles)) {
                // Must follow each value directly: the row's present size is that value's column.
                table.noteValue(values);
                holdsValue = true;
            }
        } catch (const WorkbookTooLargeException&) {
            throw;  // about the whole workbook, not this cell
        } catch (const SpreadsheetException& e) {
            // The operator has to find the cell: name the sheet and the reference.
            const CellXml& cell = row.cells[i];
            const std::string reference =
                cell.hasR ? cell.r.substr(0, 40)
                          : columnName(column) + (row.hasR ? row.r.substr(0, 20)
                                                           : std::to_string(table.rows.size() + 1));
            throw cellError(sheetName_, reference, e.what());
        }
    }

    // A row without its number follows the one before it.
    int64_t number = static_cast<int64_t>(table.rows.size()) + 1;
    if (row.hasR) number = requireWhole(row.r, "a row number");
    if (number < 1 || number > limits_.maxRows) {
        throw SpreadsheetException("Row number " + std::to_string(number) +
                                   " is outside the sheet (1 to " +
                                   std::to_string(limits_.maxRows) + ")");
    }
    // Counts the cells added to fill gaps in the row as well, before the row goes into the table.
    spendCells(static_cast<int64_t>(values.size()));
    if (holdsValue) {
        // Fills skipped rows: with two rows present, a row numbered 5 gets empty rows 3 and 4
        // before it. A row without values is not worth this, so a lone formatted row far down adds
        // one row and not thousands.
        while (static_cast<int64_t>(table.rows.size()) < number - 1) {
            table.rows.emplace_back();
            table.styleRows.emplace_back();
        }
    }
    table.rows.push_back(std::move(values));
    table.styleRows.push_back(std::move(styles));
    // The check of the row number is not enough, because rows that repeat a number still make the
    // table longer.
    if (static_cast<int64_t>(table.rows.size()) > limits_.maxRows) {
        throw SpreadsheetException("The sheet has more than " + std::to_string(limits_.maxRows) +
                                   " rows");
    }
    // Comes after the push, as noteRow takes the table's size for this row's number.
    table.noteRow(holdsValue);
}

// Appends the cell's text and style and tells whether it holds a value. values and styles always
// grow together, which keeps a style at the same column as its text.
bool XlsxDecoder::readCell(const CellXml& cell, SpreadsheetTable::TextRow& values,
                           SpreadsheetTable::StyleRow& styles) {
    // A cell without its reference takes the next column.
    int64_t column = static_cast<int64_t>(values.size()) + 1;
    if (cell.hasR) {
        const char* ref = cell.r.c_str();
        int64_t letters = 0;
        column = 0;
        const char* p = ref;
        for (;; ++p, ++letters) {
            const char c = *p;
            int letter;
            if (c >= 'A' && c <= 'Z') {
                letter = c - 'A' + 1;
            } else if (c >= 'a' && c <= 'z') {
                letter = c - 'a' + 1;
            } else {
                break;
            }
            // Reads letters as digits from 1 to 26: "AB" gives 1, then 1 * 26 + 2 = 28. Only four
            // letters are counted, so a long run cannot overflow; more than three are set beyond
            // the last column and refused below.
            if (letters < 4) column = column * 26 + letter;
        }
        if (letters > 3) column = limits_.maxColumns + 1;
        // At least one digit must follow the letters, and nothing else: "A", "12" and "A1B" are
        // all invalid. The row number in the reference is not compared with the row.
        bool digits = *p != '\0';
        for (const char* d = p; *d && digits; ++d) digits = *d >= '0' && *d <= '9';
        if (letters == 0 || !digits) {
            throw SpreadsheetException("Invalid cell reference '" + cell.r.substr(0, 40) + "'");
        }
    }
    if (column > limits_.maxColumns) {
        throw SpreadsheetException("A cell lies beyond column " +
                                   std::to_string(limits_.maxColumns) + " of the sheet");
    }
    // Fills skipped columns with empty, unstyled cells: after one cell, "D1" adds the second and
    // third, so its own text lands in the fourth.
    while (static_cast<int64_t>(values.size()) < column - 1) {
        values.emplace_back();
        styles.push_back(-1);
    }
    // A cell that only carries a format adds nothing beyond the padding before it.
    if (!cell.hasChildNodes) return false;

    const int64_t style = cell.hasS ? requireWhole(cell.s, "a cell style") : -1;
    const std::string& type = cell.t;
    const auto is = [&type](std::string_view name) {
        return type.size() == name.size() && type == name;
    };
    std::string text;
    bool holdsValue = true;
    if (is("inlineStr")) {
        // Charged before the copy is made, so a workbook over the limit stops before its text
        // takes up the memory.
        spendCells(0, cell.text.size());
        if (cell.hasText) text = cell.text;
    } else if (!cell.hasV || (cell.hasF && cell.v.empty())) {
        // A formula without its cached result, or with an empty one (as openpyxl writes
        // it): nothing to show.
        holdsValue = false;
    } else if (is("s")) {
        const int64_t index = requireWhole(cell.v, "a shared-string reference");
        if (index < 0 || static_cast<size_t>(index) >= sharedStrings_.size()) {
            throw SpreadsheetException("Shared string " + std::to_string(index) +
                                       " does not exist");
        }
        // One short part can refer to a long shared string many times over.
        spendCells(0, sharedStrings_[static_cast<size_t>(index)].size());
        text = sharedStrings_[static_cast<size_t>(index)];
    } else if (is("b")) {
        // Any stored value other than "1" is shown as false.
        text = cellValueToText(cell.v == "1");
    } else if (is("e") || is("str")) {
        // Error values and text results of formulas are shown as stored, for example "#N/A".
        spendCells(0, cell.v.size());
        text = cell.v;
    } else {
        // Every other type, and a cell with none, is read as a number. Absence of a style is
        // passed on as nullopt, because style 0 is a real format that has to be looked up.
        text = numberText(cell.v, cell.hasS ? std::optional<int64_t>(style) : std::nullopt);
    }
    // A cell without a value adds an empty text too, or the cells after it would move to the left.
    values.push_back(std::move(text));

    if (style < 0) {
        styles.push_back(
            static_cast<int32_t>(cellStyles_.size()));  // the default, last in the pool
    } else if (static_cast<size_t>(style) < cellStyles_.size()) {
        styles.push_back(static_cast<int32_t>(style));
    } else {
        // An unknown format gives no style, but keeps the grid aligned with the values.
        styles.push_back(-1);
    }
    return holdsValue;
}

std::string XlsxDecoder::numberText(const std::string& text, std::optional<int64_t> style) const {
    // Most numbers are written as they are shown: those keep their text.
    if (!style && detail::showsAsWritten(text)) return text;
    return cellValueToText(numberValue(text, style));
}

CellValue XlsxDecoder::numberValue(const std::string& text, std::optional<int64_t> style) const {
    // Without a style there is no format to look up, so the text is parsed as a plain number.
    if (!style) return detail::parseNumber(text, "a cell");
    const int64_t position = *style;
    if (position < 0 || static_cast<size_t>(position) >= numberFormatIds_.size()) {
        throw SpreadsheetException("Cell style " + std::to_string(position) + " does not exist");
    }
    int64_t formatId = numberFormatIds_[static_cast<size_t>(position)];
    // A code defined in the file goes before the built-in meaning of its id. Codes not handled
    // here keep their id, so they are shown as plain numbers unless the switch below knows that
    // id.
    if (const auto custom = customFormats_.find(formatId); custom != customFormats_.end()) {
        const std::string& code = custom->second;
        if (code == "General") return detail::parseNumber(text, "a cell");
        if (code == "0.0") {
            const double real = realOf(text);
            const std::string shown = realToText(real);
            // Whole numbers lose their decimal: "3.0" is returned as the text "3", while 3.25
            // stays a number.
            if (shown.size() >= 2 && shown.compare(shown.size() - 2, 2, ".0") == 0) {
                return shown.substr(0, shown.rfind('.'));
            }
            return real;
        }
        // The text format shows what is stored, without parsing it.
        if (code == "@") return text;
        if (code == "dd/mm/yy" || code == "dd/mm/yyyy") {
            // Not the format's real id but a way into the date branch of the switch; 18 does the
            // same for the time branch.
            formatId = 14;
        } else if (code == "hh:mm:ss") {
            formatId = 18;
        } else if (code.find("#0") != std::string::npos) {
            return detail::parseNumber(text, "a cell");
        }
    }
    // The pattern of a format has no influence: all date ids share the one form of dateText, and
    // all time ids give hours, minutes and seconds.
    switch (formatId) {
        case 14:
        case 15:
        case 16:
        case 17:
        case 22:
            return dateText(realOf(text));
        case 18:
        case 19:
        case 20:
        case 21:
        case 45:
        case 46:
        case 47:
            return timeText(realOf(text));
        default:
            return detail::parseNumber(text, "a cell");
    }
}

}  // namespace pkg_spreadsheet
