/*
 * Reads the first sheet of a workbook into a store list, taking cells by fixed column position,
 * not by header text.
 */
#include "services/xlsx_store_reader.h"

#include <pkg_core/string_extension.h>
#include <pkg_spreadsheet/spreadsheet.h>

namespace XlsxStoreReader {

StoreList read(const std::filesystem::path& workbook) {
    pkg_spreadsheet::Spreadsheet spreadsheet(workbook);
    spreadsheet.readSync();
    const auto sheet = spreadsheet.getFirstSheet();
    StoreList stores;
    for (std::size_t r = 1; r < sheet->data.size(); ++r) {
        const auto& row = sheet->data[r];
        if (row.empty()) continue;
        // Rows may be shorter than the columns asked for; a missing cell reads as empty.
        auto cell = [&row](std::size_t column) {
            return column < row.size() ? StringExtension::trim(row[column]) : std::string();
        };
        StoreInfo store;
        store.storeNumber = cell(0);
        // Without a store number the row is dropped, whatever else it holds.
        if (store.storeNumber.empty()) continue;
        store.day = cell(1).empty() ? "nvt" : cell(1);
        store.address1 = cell(6);
        store.address2 = cell(7);
        store.address3 = cell(8);
        stores.put(store);
    }
    return stores;
}

}  // namespace XlsxStoreReader
