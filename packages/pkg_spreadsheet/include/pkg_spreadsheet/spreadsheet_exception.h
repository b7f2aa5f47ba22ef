#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace pkg_spreadsheet {

// Errors of the readers; what() is the user-facing message alone.
class SpreadsheetException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An archive that is neither an ODS nor an XLSX workbook.
class UnsupportedFormatException : public SpreadsheetException {
public:
    UnsupportedFormatException() : SpreadsheetException("Spreadsheet format unsupported") {}
};

// A workbook whose cells and texts would take more memory than the limits allow.
// `workbook` names it in the message ("The workbook 'stores.xlsx'").
class WorkbookTooLargeException : public SpreadsheetException {
public:
    WorkbookTooLargeException(const std::string& workbook, uint64_t maxBytes)
        : SpreadsheetException(workbook + " expands to more than " +
                               std::to_string(maxBytes >> 20) + " MiB in memory; refused") {}
};

}  // namespace pkg_spreadsheet
