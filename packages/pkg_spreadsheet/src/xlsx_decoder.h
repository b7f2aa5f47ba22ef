#pragma once

#include <pkg_spreadsheet/spreadsheet_decoder.h>

#include <optional>
#include <pugixml.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "sheet_rows_scanner.h"

namespace pkg_spreadsheet {

class ZipArchive;

// SpreadsheetML (transitional) workbook with a background colour per cell.
class XlsxDecoder : public SpreadsheetDecoder {
public:
    XlsxDecoder(ZipArchive& archive, const DecodeLimits& limits);

private:
    void readRelationships(ZipArchive& archive);
    void readStyles(ZipArchive& archive);
    void readSharedStrings(ZipArchive& archive);
    void readSheets(ZipArchive& archive);
    bool scanRows(const std::string& xml, SpreadsheetTable& table);
    static void rowFromNode(pugi::xml_node node, RowXml& row);
    void readRow(const RowXml& row, SpreadsheetTable& table);
    // Appends the cell's text and style to the row; true when the cell holds a value.
    bool readCell(const CellXml& cell, SpreadsheetTable::TextRow& values,
                  SpreadsheetTable::StyleRow& styles);
    // `style`: the cell's format position, when it has one.
    CellValue numberValue(const std::string& text, std::optional<int64_t> style) const;
    // The text a number cell shows.
    std::string numberText(const std::string& text, std::optional<int64_t> style) const;

    std::unordered_map<std::string, std::string> worksheetTargets_;
    std::optional<std::string> stylesTarget_;
    std::optional<std::string> sharedStringsTarget_;
    std::vector<int64_t> numberFormatIds_;
    std::unordered_map<int64_t, std::string> customFormats_;
    std::vector<std::string> palette_;
    std::vector<std::string> fillBackgrounds_;
    std::vector<CellStyle> cellStyles_;
    std::shared_ptr<const std::vector<CellStyle>> stylePool_;
    std::vector<std::string> sharedStrings_;
    std::string sheetName_;  // the sheet being read, for cell errors
};

}  // namespace pkg_spreadsheet
