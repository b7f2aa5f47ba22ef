// XLSX and ODS bytes through the workbook reader, as the job reads its store workbook.
#include <pkg_spreadsheet/spreadsheet.h>

#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The decoder tells the two apart by content; the extension only picks the zip path.
    const auto file = fuzz::asFile(data, size, "xlsx");
    try {
        pkg_spreadsheet::Spreadsheet spreadsheet(file);
        spreadsheet.readSync();
        for (const auto& [name, sheet] : spreadsheet.sheets()) (void)sheet->toString();
    } catch (const pkg_spreadsheet::SpreadsheetException&) {
    }
    return 0;
}
