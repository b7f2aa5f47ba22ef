#pragma once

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

}  // namespace pkg_spreadsheet
