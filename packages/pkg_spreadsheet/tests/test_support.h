#pragma once

// Helpers of the spreadsheet tests: temporary folders, zip fixtures, external tools.

#include <pkg_spreadsheet/spreadsheet.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sheet_test {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

struct ZipEntry {
    std::string name;
    std::string content;
    uint64_t zeros = 0;  // when set: this many zero bytes instead of `content`
};

// Writes a zip file with the entries in order (deflated).
void writeZip(const fs::path& file, const std::vector<ZipEntry>& entries);
void writeFile(const fs::path& file, const std::string& bytes);
std::string readFile(const fs::path& file);

// A minimal XLSX package around one or more worksheet bodies (the <sheetData> content).
struct XlsxParts {
    std::vector<std::pair<std::string, std::string>> sheets{};  // name, sheetData inner XML
    std::optional<std::string> styles{};                        // whole styles part
    std::optional<std::string> sharedStrings{};                 // whole shared-strings part
    std::string stylesTarget = "styles.xml";
    std::string sharedStringsTarget = "sharedStrings.xml";
};
void writeXlsx(const fs::path& file, const XlsxParts& parts);

// A minimal ODS package around the body of <office:spreadsheet>.
void writeOds(const fs::path& file, const std::string& spreadsheetBody,
              const std::string& automaticStyles = "");

// Reads a workbook and returns the sheets' texts by name.
std::vector<std::pair<std::string, std::vector<std::vector<std::string>>>> readTexts(
    const fs::path& file);

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};
// Runs a program without a shell; the environment gets `env` on top of the current one.
ProcessResult run(const std::vector<std::string>& argv,
                  const std::map<std::string, std::string>& env = {}, int timeoutSeconds = 180);

// A python3 that has openpyxl, or "" when there is none.
std::string pythonWithOpenpyxl();
// The LibreOffice program, or "" when it is not installed.
std::string soffice();
// Converts `input` into `format` in `outDir` with a private profile; returns the output.
fs::path libreOfficeConvert(const fs::path& input, const std::string& format,
                            const std::string& extension, const fs::path& outDir,
                            const std::string& inputFilter = "");

}  // namespace sheet_test
