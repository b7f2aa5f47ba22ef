#pragma once

#include <pkg_spreadsheet/decode_limits.h>
#include <pkg_spreadsheet/sheet.h>
#include <pkg_spreadsheet/spreadsheet_exception.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pkg_spreadsheet {

// A workbook file (xlsx, xlsm, ods, csv, tsv) read into named, normalised sheets.
class Spreadsheet {
public:
    using NamedSheet = std::pair<std::string, std::shared_ptr<Sheet>>;

    // Throws SpreadsheetException "Unhandled format '.<ext>'." for any other extension.
    explicit Spreadsheet(std::filesystem::path file, DecodeLimits limits = {});

    static std::vector<std::string> getSupportedFileExtensions();

    // Reads the whole file; the sheets are replaced only once all of it decoded.
    Spreadsheet& readSync();
    // The same work, done within the call.
    Spreadsheet& read() { return readSync(); }

    const std::filesystem::path& file() const { return file_; }
    const std::vector<NamedSheet>& sheets() const { return sheets_; }
    std::vector<std::string> getSheets() const;
    bool isEmpty() const { return sheets_.empty(); }
    // The stored sheet, or a new empty one (not stored) for an unknown name.
    std::shared_ptr<Sheet> getSheet(const std::string& name) const;
    // The first sheet, or Sheet::zero() when there is none.
    std::shared_ptr<Sheet> getFirstSheet() const;

    // Lines of a delimited-text file: UTF-8, or Latin-1 when it is not valid UTF-8.
    static std::vector<std::string> splitLines(const std::string& bytes);
    // Lines of decoded text, broken at LF, CR or CR LF; a final break adds no empty line.
    static std::vector<std::string> textLines(std::string_view text);
    // Latin-1 bytes as UTF-8: every byte is the character of that number.
    static std::string latin1ToUtf8(std::string_view bytes);

private:
    std::vector<NamedSheet> readZip(const std::string& bytes) const;
    std::vector<NamedSheet> readDelimited(const std::string& bytes) const;

    std::filesystem::path file_;
    std::string extension_;
    DecodeLimits limits_;
    std::vector<NamedSheet> sheets_;
};

}  // namespace pkg_spreadsheet
