#include "services/csv_order_reader.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include <pkg_core/string_extension.h>

namespace {

// Every byte is one character; nothing can fail to decode.
std::string latin1ToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

namespace CsvOrderReader {

std::vector<OrderEntry> read(const std::filesystem::path& file, OrderSource source) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return {};
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::system_error(errno, std::generic_category(), "Cannot read " + file.string());
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::system_error(errno, std::generic_category(), "Cannot read " + file.string());

    std::vector<OrderEntry> entries;
    const std::vector<std::string> lines = splitLines(latin1ToUtf8(bytes));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string line = StringExtension::trim(lines[i]);
        if (line.empty()) continue;
        const std::size_t semicolon = line.find(';');
        if (semicolon == std::string::npos) continue;
        const std::size_t next = line.find(';', semicolon + 1);
        std::string store = StringExtension::trim(line.substr(0, semicolon));
        std::string identifier = StringExtension::trim(
            line.substr(semicolon + 1, next == std::string::npos ? std::string::npos : next - semicolon - 1));
        if (identifier.empty()) continue;
        entries.push_back({std::move(store), std::move(identifier), source});
    }
    return entries;
}

}  // namespace CsvOrderReader
