#include "xlsx_decoder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include <pkg_core/string_extension.h>
#include <pkg_spreadsheet/spreadsheet_exception.h>

#include "decode_text.h"
#include "zip_archive.h"

namespace pkg_spreadsheet {

using detail::firstDescendant;
using detail::forEachDescendant;
using detail::parseWhole;
using detail::valueText;

namespace {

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
    return !target.empty() && target[0] == '/' ? target.substr(1) : "xl/" + target;
}

std::string attr(pugi::xml_node node, const char* name, const char* absent = "null") {
    const pugi::xml_attribute a = node.attribute(name);
    return a ? a.value() : absent;
}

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
    if (!std::isfinite(millis) || std::fabs(millis) > 8.64e15) {
        throw SpreadsheetException("Invalid date or time value " + realToText(serial));
    }
    return static_cast<int64_t>(millis);
}

std::string dateText(double serial) {
    // Serial 0 is 1899-12-30; no time zone takes part.
    static const int64_t epoch = detail::daysFromCivil(1899, 12, 30) * kMillisPerDay;
    return detail::isoDateTime(epoch + serialMillis(serial));
}

std::string timeText(double serial) {
    int64_t ofDay = serialMillis(serial) % kMillisPerDay;
    if (ofDay < 0) ofDay += kMillisPerDay;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(ofDay / 3'600'000),
                  static_cast<int>(ofDay / 60'000 % 60), static_cast<int>(ofDay / 1000 % 60));
    return buf;
}

double realOf(const std::string& text) {
    if (auto real = detail::parseReal(text)) return *real;
    throw SpreadsheetException("Invalid number '" + text.substr(0, 40) + "' in a cell");
}

}  // namespace

XlsxDecoder::XlsxDecoder(ZipArchive& archive, const DecodeLimits& limits)
    : SpreadsheetDecoder(limits) {
    readRelationships(archive);
    readStyles(archive);
    readSharedStrings(archive);
    readSheets(archive);
}

void XlsxDecoder::readRelationships(ZipArchive& archive) {
    const std::string name = "xl/_rels/workbook.xml.rels";
    bool found = false;
    std::string bytes = archive.read(name, &found);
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
            if (!id || !target) {
                throw SpreadsheetException("A worksheet relationship lacks its Id or Target");
            }
            worksheetTargets_[id.value()] = target.value();
        } else if (std::strcmp(type, kRelSharedStrings) == 0) {
            sharedStringsTarget_ = attr(rel, "Target");
        }
    });
}

void XlsxDecoder::readStyles(ZipArchive& archive) {
    palette_.assign(std::begin(kDefaultPalette), std::end(kDefaultPalette));
    if (!stylesTarget_) return;
    const std::string name = partPath(*stylesTarget_);
    bool found = false;
    std::string bytes = archive.read(name, &found);
    if (!found) return;
    detail::XmlPart part;
    detail::parseXml(part, std::move(bytes), name);
    const pugi::xml_node root = part.doc;

    const pugi::xml_node cellXfs = firstDescendant(root, "cellXfs");
    if (!cellXfs) throw SpreadsheetException("The styles part '" + name + "' has no cellXfs");
    for (pugi::xml_node xf : cellXfs.children("xf")) {
        const pugi::xml_attribute id = xf.attribute("numFmtId");
        numberFormatIds_.push_back(id ? requireWhole(id.value(), "numFmtId") : 0);
    }

    if (const pugi::xml_node numFmts = firstDescendant(root, "numFmts")) {
        for (pugi::xml_node numFmt : numFmts.children("numFmt")) {
            const pugi::xml_attribute id = numFmt.attribute("numFmtId");
            if (!id) continue;
            customFormats_[requireWhole(id.value(), "numFmtId")] = attr(numFmt, "formatCode");
        }
    }

    if (const pugi::xml_node indexed = firstDescendant(root, "indexedColors")) {
        std::vector<std::string> collected;
        for (pugi::xml_node color : indexed.children("rgbColor")) {
            collected.push_back(attr(color, "rgb"));
        }
        if (collected.size() >= 64) {
            palette_ = std::move(collected);
        } else {
            palette_.insert(palette_.end(), collected.begin(), collected.end());
        }
    }

    forEachDescendant(root, "patternFill", [&](pugi::xml_node fill) {
        if (!fill.first_child()) {
            fillBackgrounds_.push_back(attr(fill, "patternType"));
            return;
        }
        for (pugi::xml_node bg : fill.children("bgColor")) {
            if (const pugi::xml_attribute rgb = bg.attribute("rgb")) {
                fillBackgrounds_.push_back(rgb.value());
            } else if (const pugi::xml_attribute indexed = bg.attribute("indexed")) {
                const auto position = parseWhole(indexed.value());
                fillBackgrounds_.push_back(
                    position && *position >= 0 && static_cast<size_t>(*position) < palette_.size()
                        ? palette_[static_cast<size_t>(*position)]
                        : std::string(indexed.value()));
            } else {
                fillBackgrounds_.push_back("null");
            }
        }
    });

    if (!firstDescendant(root, "cellStyleXfs")) return;
    for (pugi::xml_node xf : cellXfs.children("xf")) {
        int64_t position = 0;
        if (const pugi::xml_attribute fillId = xf.attribute("fillId")) {
            const std::string text = detail::trimmed(fillId.value());
            if (auto whole = parseWhole(text)) {
                position = *whole;
            } else {
                position = StringExtension::toLowerCase(text) == "true" ? 1 : 0;
            }
        }
        if (position < 0) throw SpreadsheetException("A cell format has a negative fillId");
        const auto pos = static_cast<size_t>(position);
        std::string candidate = pos < fillBackgrounds_.size() ? fillBackgrounds_[pos]
                                : pos < palette_.size()       ? palette_[pos]
                                                              : "FFFFFFFF";
        if (candidate == "none" || candidate.empty() || StringExtension::isInteger(candidate)) {
            candidate = "FFFFFFFF";
        }
        cellStyles_.push_back(CellStyle{"FF000000", candidate});
    }
}

void XlsxDecoder::readSharedStrings(ZipArchive& archive) {
    if (!sharedStringsTarget_) return;
    const std::string name = partPath(*sharedStringsTarget_);
    bool found = false;
    std::string bytes = archive.read(name, &found);
    if (!found) return;
    detail::XmlPart part;
    detail::parseXml(part, std::move(bytes), name);
    forEachDescendant(part.doc, "si", [&](pugi::xml_node si) {
        std::string text;
        forEachDescendant(si, "t", [&](pugi::xml_node t) { text += valueText(t); });
        sharedStrings_.push_back(std::move(text));
    });
}

void XlsxDecoder::readSheets(ZipArchive& archive) {
    detail::XmlPart workbook;
    detail::parseXml(workbook, archive.read("xl/workbook.xml"), "xl/workbook.xml");
    std::vector<pugi::xml_node> sheets;
    forEachDescendant(workbook.doc, "sheet", [&](pugi::xml_node sheet) { sheets.push_back(sheet); });

    for (pugi::xml_node sheet : sheets) {
        const pugi::xml_attribute nameAttr = sheet.attribute("name");
        if (!nameAttr) throw SpreadsheetException("A sheet of the workbook has no name");
        const std::string name = detail::trimmed(nameAttr.value());
        SpreadsheetTable& table = newTable(name);
        table.styles = cellStyles_;
        table.styles.push_back(CellStyle::defaultStyle());

        const pugi::xml_attribute rid = relationshipId(sheet);
        const auto target = worksheetTargets_.find(rid ? rid.value() : "");
        if (!rid || target == worksheetTargets_.end()) {
            throw SpreadsheetException("The sheet '" + name + "' is not a worksheet");
        }
        const std::string path = partPath(target->second);
        bool found = false;
        std::string bytes = archive.read(path, &found);
        if (!found) throw SpreadsheetException("The worksheet part '" + path + "' is missing");
        // One worksheet's document at a time: it is freed before the next is read.
        detail::XmlPart part;
        detail::parseXml(part, std::move(bytes), path);
        const pugi::xml_node sheetData = part.doc.child("worksheet").child("sheetData");
        if (!sheetData) {
            throw SpreadsheetException("The worksheet part '" + path + "' has no sheetData");
        }
        for (pugi::xml_node row : sheetData.children("row")) readRow(row, table);
        finishTable(name, table);
    }
}

void XlsxDecoder::readRow(pugi::xml_node row, SpreadsheetTable& table) {
    SpreadsheetTable::ValueRow values;
    SpreadsheetTable::StyleRow styles;
    for (pugi::xml_node cell : row.children("c")) readCell(cell, values, styles, table);

    // A row without its number follows the one before it.
    int64_t number = static_cast<int64_t>(table.rows.size()) + 1;
    if (const pugi::xml_attribute r = row.attribute("r")) number = requireWhole(r.value(), "a row number");
    if (number < 1 || number > limits_.maxRows) {
        throw SpreadsheetException("Row number " + std::to_string(number) +
                                   " is outside the sheet (1 to " +
                                   std::to_string(limits_.maxRows) + ")");
    }
    spendCells(static_cast<int64_t>(values.size()));
    if (!SpreadsheetTable::isEmptyRow(values)) {
        while (static_cast<int64_t>(table.rows.size()) < number - 1) {
            table.rows.emplace_back();
            table.styleRows.emplace_back();
        }
    }
    table.rows.push_back(std::move(values));
    table.styleRows.push_back(std::move(styles));
    if (static_cast<int64_t>(table.rows.size()) > limits_.maxRows) {
        throw SpreadsheetException("The sheet has more than " + std::to_string(limits_.maxRows) +
                                   " rows");
    }
    table.noteRow(table.rows.back());
}

void XlsxDecoder::readCell(pugi::xml_node cell, SpreadsheetTable::ValueRow& values,
                           SpreadsheetTable::StyleRow& styles, SpreadsheetTable& table) {
    // A cell without its reference takes the next column.
    int64_t column = static_cast<int64_t>(values.size()) + 1;
    if (const pugi::xml_attribute r = cell.attribute("r")) {
        const char* ref = r.value();
        int64_t letters = 0;
        column = 0;
        const char* p = ref;
        for (; std::isalpha(static_cast<unsigned char>(*p)); ++p, ++letters) {
            if (letters < 4) column = column * 26 + (std::toupper(static_cast<unsigned char>(*p)) - 'A' + 1);
        }
        if (letters > 3) column = limits_.maxColumns + 1;
        const bool digits = *p != '\0' && std::all_of(p, p + std::strlen(p), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        });
        if (letters == 0 || !digits) {
            throw SpreadsheetException("Invalid cell reference '" + std::string(ref).substr(0, 40) +
                                       "'");
        }
    }
    if (column > limits_.maxColumns) {
        throw SpreadsheetException("A cell lies beyond column " +
                                   std::to_string(limits_.maxColumns) + " of the sheet");
    }
    while (static_cast<int64_t>(values.size()) < column - 1) {
        values.emplace_back();
        styles.push_back(-1);
    }
    if (!cell.first_child()) return;

    const pugi::xml_node v = cell.child("v");
    const char* type = cell.attribute("t").value();
    CellValue value;
    if (std::strcmp(type, "inlineStr") == 0) {
        const pugi::xml_node t = firstDescendant(cell, "t");
        value = t ? valueText(t) : std::string();
    } else if (!v) {
        // A formula without its cached result: nothing to show.
    } else if (std::strcmp(type, "s") == 0) {
        const int64_t index = requireWhole(valueText(v), "a shared-string reference");
        if (index < 0 || static_cast<size_t>(index) >= sharedStrings_.size()) {
            throw SpreadsheetException("Shared string " + std::to_string(index) +
                                       " does not exist");
        }
        value = sharedStrings_[static_cast<size_t>(index)];
    } else if (std::strcmp(type, "b") == 0) {
        value = valueText(v) == "1";
    } else if (std::strcmp(type, "e") == 0 || std::strcmp(type, "str") == 0) {
        value = valueText(v);
    } else {
        value = numberValue(valueText(v), cell.attribute("s"));
    }
    values.push_back(std::move(value));
    table.noteValue(values, values.back());

    const pugi::xml_attribute s = cell.attribute("s");
    const int64_t style = s ? requireWhole(s.value(), "a cell style") : -1;
    if (style < 0) {
        styles.push_back(static_cast<int32_t>(cellStyles_.size()));  // the default, last in the pool
    } else if (static_cast<size_t>(style) < cellStyles_.size()) {
        styles.push_back(static_cast<int32_t>(style));
    } else {
        // An unknown format gives no style, but keeps the grid aligned with the values.
        styles.push_back(-1);
    }
}

CellValue XlsxDecoder::numberValue(const std::string& text, pugi::xml_attribute style) const {
    if (!style) return detail::parseNumber(text, "a cell");
    const int64_t position = requireWhole(style.value(), "a cell style");
    if (position < 0 || static_cast<size_t>(position) >= numberFormatIds_.size()) {
        throw SpreadsheetException("Cell style " + std::to_string(position) + " does not exist");
    }
    int64_t formatId = numberFormatIds_[static_cast<size_t>(position)];
    if (const auto custom = customFormats_.find(formatId); custom != customFormats_.end()) {
        const std::string& code = custom->second;
        if (code == "General") return detail::parseNumber(text, "a cell");
        if (code == "0.0") {
            const double real = realOf(text);
            const std::string shown = realToText(real);
            if (shown.size() >= 2 && shown.compare(shown.size() - 2, 2, ".0") == 0) {
                return shown.substr(0, shown.rfind('.'));
            }
            return real;
        }
        if (code == "@") return text;
        if (code == "dd/mm/yy" || code == "dd/mm/yyyy") {
            formatId = 14;
        } else if (code == "hh:mm:ss") {
            formatId = 18;
        } else if (code.find("#0") != std::string::npos) {
            return detail::parseNumber(text, "a cell");
        }
    }
    switch (formatId) {
        case 14: case 15: case 16: case 17: case 22:
            return dateText(realOf(text));
        case 18: case 19: case 20: case 21: case 45: case 46: case 47:
            return timeText(realOf(text));
        default:
            return detail::parseNumber(text, "a cell");
    }
}

}  // namespace pkg_spreadsheet
