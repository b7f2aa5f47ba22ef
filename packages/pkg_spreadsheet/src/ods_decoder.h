#pragma once

#include <pkg_spreadsheet/spreadsheet_decoder.h>

#include <pugixml.hpp>
#include <string>
#include <unordered_map>

namespace pkg_spreadsheet {

class ZipArchive;

// OpenDocument spreadsheet: the tables of "content.xml" with a background per cell.
class OdsDecoder : public SpreadsheetDecoder {
public:
    OdsDecoder(ZipArchive& archive, const DecodeLimits& limits);

    // An ISO 8601 date or date-time as "yyyy-mm-ddThh:mm:ss.mmm"; a zone designator
    // converts it to UTC and adds "Z". Throws on text that is no such date.
    static std::string isoDateText(const std::string& text);

private:
    void readStyles(pugi::xml_node root);
    void readTable(pugi::xml_node element);
    void readRow(pugi::xml_node row, const std::string& sheet, SpreadsheetTable& table);
    CellValue cellValue(pugi::xml_node cell) const;
    int32_t styleOf(pugi::xml_node cell) const;

    std::shared_ptr<const std::vector<CellStyle>> stylePool_;
    std::unordered_map<std::string, int32_t> styleIndex_;
};

}  // namespace pkg_spreadsheet
