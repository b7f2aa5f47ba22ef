#pragma once

// The store workbook read as the job reads it; refusals are the expected outcome.

#include <pkg_spreadsheet/spreadsheet.h>
#include <pkg_spreadsheet/spreadsheet_exception.h>

#include <filesystem>

namespace fuzz {

inline void readWorkbook(const std::filesystem::path& file) {
    try {
        pkg_spreadsheet::Spreadsheet spreadsheet(file);
        spreadsheet.readSync();
        for (const auto& [name, sheet] : spreadsheet.sheets()) (void)sheet->toString();
    } catch (const pkg_spreadsheet::SpreadsheetException&) {
    }
}

}  // namespace fuzz
