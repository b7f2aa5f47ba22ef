/*
 * Turns an order file into order entries, one for each usable line. The bytes are read whole,
 * converted to UTF-8, cut into lines and then split by hand at semicolons. The shorter overload
 * runs the longer one and drops its count of skipped lines.
 */
#include "services/csv_order_reader.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include <pkg_core/string_extension.h>
#include <pkg_spreadsheet/spreadsheet.h>

namespace CsvOrderReader {

std::vector<OrderEntry> read(const std::filesystem::path& file, OrderSource source) {
    std::size_t skipped = 0;
    return read(file, source, skipped);
}

std::vector<OrderEntry> read(const std::filesystem::path& file, OrderSource source,
                             std::size_t& skipped) {
    // Reset before the early return, so a counter the caller reuses reads 0 for an absent file.
    skipped = 0;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return {};
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::system_error(errno, std::generic_category(), "Cannot read " + file.string());
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::system_error(errno, std::generic_category(), "Cannot read " + file.string());

    std::vector<OrderEntry> entries;
    const std::vector<std::string> lines = pkg_spreadsheet::Spreadsheet::textLines(pkg_spreadsheet::Spreadsheet::latin1ToUtf8(bytes));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string line = StringExtension::trim(lines[i]);
        if (line.empty()) continue;
        // An empty spreadsheet row comes out as separators only.
        const bool onlySeparators = line.find_first_not_of("; \t") == std::string::npos;
        const std::size_t semicolon = line.find(';');
        if (semicolon == std::string::npos) {
            ++skipped;
            continue;
        }
        // Only the first two fields count: "12; A7 ;x" gives store "12" and identifier "A7".
        // Without a second semicolon the identifier runs to the end of the line.
        const std::size_t next = line.find(';', semicolon + 1);
        std::string store = StringExtension::trim(line.substr(0, semicolon));
        std::string identifier = StringExtension::trim(
            line.substr(semicolon + 1, next == std::string::npos ? std::string::npos : next - semicolon - 1));
        // Only the identifier is required: ";A7" still becomes an entry, with an empty store.
        if (identifier.empty()) {
            if (!onlySeparators) ++skipped;
            continue;
        }
        entries.push_back({std::move(store), std::move(identifier), source});
    }
    return entries;
}

}  // namespace CsvOrderReader
