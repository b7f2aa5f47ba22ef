#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pkg_spreadsheet {

// What the reader needs of one <c> element.
struct CellXml {
    std::string r, t, s;
    bool hasR = false, hasT = false, hasS = false;
    bool hasChildNodes = false;
    bool hasV = false;
    std::string v;  // value text of the first <v> child
    bool hasF = false;  // holds a formula
    bool hasText = false;
    std::string text;  // value text of the first <t> anywhere inside

    void reset();
};

// What the reader needs of one <row> element.
struct RowXml {
    std::string r;
    bool hasR = false;
    std::vector<CellXml> cells;  // the first `count` are this row's
    size_t count = 0;

    CellXml& addCell();
};

// Reads the rows of a worksheet's sheetData content (the text between its tags) without
// building a document tree. Knows elements, attributes, text and the predefined and
// numeric character references; the caller has made sure there are no comments, CDATA
// sections or processing instructions. Returns false on anything else, leaving the
// decision to a full XML parser. Exceptions of `onRow` pass through.
bool scanSheetRows(std::string_view content, const std::function<void(const RowXml&)>& onRow);

}  // namespace pkg_spreadsheet
