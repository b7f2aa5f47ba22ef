/*
 * Picks the decoder for a zipped workbook and gives the decoders their shared bookkeeping. A
 * decoder asks newTable for each sheet, reports cells and text to spendCells while it reads, and
 * closes the sheet with finishTable. Two counts run over the whole workbook: the cells actually
 * read, and the cells of the padded grids. Each is checked against the limits before the memory it
 * stands for grows further.
 */
#include <pkg_spreadsheet/spreadsheet_decoder.h>
#include <pkg_spreadsheet/spreadsheet_exception.h>

#include "ods_decoder.h"
#include "xlsx_decoder.h"
#include "zip_archive.h"

namespace pkg_spreadsheet {

namespace {

const char* kOdsMimeType = "application/vnd.oasis.opendocument.spreadsheet";

}  // namespace

std::unique_ptr<SpreadsheetDecoder> SpreadsheetDecoder::decodeBytes(std::string_view bytes,
                                                                    const DecodeLimits& limits) {
    // The archive lives only during this call, so XlsxDecoder reads all it needs in its
    // constructor.
    ZipArchive archive(bytes, limits);
    bool hasMimeType = false;
    const std::string mimeType = archive.read("mimetype", &hasMimeType);
    if (hasMimeType) {
        // The media type decides alone; an XLSX with a foreign "mimetype" is not tried.
        if (mimeType != kOdsMimeType) throw UnsupportedFormatException();
        return std::make_unique<OdsDecoder>(archive, limits);
    }
    if (archive.has("xl/workbook.xml")) return std::make_unique<XlsxDecoder>(archive, limits);
    throw UnsupportedFormatException();
}

SpreadsheetTable& SpreadsheetDecoder::newTable(const std::string& name) {
    // A repeated sheet name empties the earlier table and fills it again: the last content wins,
    // at the first one's position.
    if (const auto it = tableIndex_.find(name); it != tableIndex_.end()) {
        SpreadsheetTable& table = tables_[it->second].second;
        table = SpreadsheetTable();
        return table;
    }
    if (static_cast<int64_t>(tables_.size()) >= limits_.maxSheets) {
        throw SpreadsheetException("The workbook has more than " +
                                   std::to_string(limits_.maxSheets) + " sheets; refused");
    }
    tableIndex_.emplace(name, tables_.size());
    tables_.emplace_back(name, SpreadsheetTable());
    return tables_.back().second;
}

namespace {

uint64_t expandedBytes(int64_t cells, uint64_t textBytes) {
    return static_cast<uint64_t>(cells) * DecodeLimits::kCellBytes + textBytes;
}

}  // namespace

std::string SpreadsheetDecoder::columnName(size_t column) {
    std::string letters;
    // Columns count from 1 and there is no zero digit, hence the - 1 in both places. 28 gives 'B'
    // (27 % 26 = 1), then 27 / 26 = 1 gives 'A': "AB". 0 gives an empty text.
    for (; column > 0; column = (column - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    }
    return letters;
}

SpreadsheetException SpreadsheetDecoder::cellError(const std::string& sheet,
                                                   const std::string& reference, const char* what) {
    return SpreadsheetException("Sheet '" + sheet + "', cell " + reference + ": " + what);
}

// Totals run across all sheets. Callers pass 0 cells to charge for text alone.
void SpreadsheetDecoder::spendCells(int64_t cells, uint64_t textBytes) {
    cellsSpent_ += cells;
    if (cellsSpent_ > limits_.maxCells) {
        throw SpreadsheetException("The workbook holds more than " +
                                   std::to_string(limits_.maxCells) + " cells; refused");
    }
    textBytes_ += textBytes;
    if (expandedBytes(cellsSpent_, textBytes_) > limits_.maxExpandedBytes) {
        throw WorkbookTooLargeException("The workbook", limits_.maxExpandedBytes);
    }
}

void SpreadsheetDecoder::finishTable(const std::string& name, SpreadsheetTable& table) {
    // Normalising pads every row to the widest one: check the padded grid first.
    if (table.rowCount > 0 && table.columnCount > limits_.maxCells / table.rowCount) {
        throw SpreadsheetException("The sheet '" + name + "' holds more than " +
                                   std::to_string(limits_.maxCells) + " cells; refused");
    }
    gridCells_ += table.rowCount * table.columnCount;
    if (gridCells_ > limits_.maxCells) {
        throw SpreadsheetException("The workbook holds more than " +
                                   std::to_string(limits_.maxCells) + " cells; refused");
    }
    if (expandedBytes(gridCells_, textBytes_) > limits_.maxExpandedBytes) {
        throw WorkbookTooLargeException("The workbook", limits_.maxExpandedBytes);
    }
    table.normalize();
}

}  // namespace pkg_spreadsheet
