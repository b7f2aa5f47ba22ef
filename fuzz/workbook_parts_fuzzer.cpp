// The XML parts of a workbook, zipped here into a well-formed archive: mutated archive
// bytes rarely get past the zip reader's checks, so this target reaches the sheet,
// shared-string, style and ODS content readers. The first byte picks XLSX (even) or ODS
// (odd); for XLSX the rest is the sheet, shared strings and styles, split at NUL bytes.

#include <zlib.h>

#include <string>
#include <utility>
#include <vector>

#include "fuzz_input.h"
#include "read_workbook.h"

namespace {

void put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, unsigned long value) {
    put16(out, value & 0xFFFF);
    put16(out, (value >> 16) & 0xFFFF);
}

// A zip archive with the entries stored (not deflated).
std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string out, directory;
    for (const auto& [name, content] : entries) {
        const unsigned long crc =
            crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size()));
        const unsigned long offset = out.size();
        const auto header = [&](std::string& to, bool central) {
            put32(to, central ? 0x02014b50 : 0x04034b50);
            if (central) put16(to, 20);
            put16(to, 20);
            put16(to, 0);  // flags
            put16(to, 0);  // stored
            put32(to, 0);  // time and date
            put32(to, crc);
            put32(to, content.size());
            put32(to, content.size());
            put16(to, static_cast<unsigned>(name.size()));
            put16(to, 0);
            if (central) {
                put16(to, 0);  // comment
                put16(to, 0);  // disk
                put16(to, 0);  // internal attributes
                put32(to, 0);  // external attributes
                put32(to, offset);
            }
            to += name;
        };
        header(out, false);
        out += content;
        header(directory, true);
    }
    const unsigned long directoryOffset = out.size();
    out += directory;
    put32(out, 0x06054b50);
    put32(out, 0);
    put16(out, static_cast<unsigned>(entries.size()));
    put16(out, static_cast<unsigned>(entries.size()));
    put32(out, directory.size());
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

const char* kWorkbook =
    "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const char* kRelationships =
    "<Relationships>"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/styles\" Target=\"styles.xml\"/></Relationships>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view rest = fuzz::text(data + 1, size - 1);
    std::vector<std::pair<std::string, std::string>> entries;
    if (data[0] % 2 == 0) {
        std::vector<std::string> parts(3);
        size_t start = 0;
        for (size_t i = 0; i < parts.size() && start <= rest.size(); ++i) {
            const size_t end = std::min(rest.find('\0', start), rest.size());
            parts[i] = std::string(rest.substr(start, end - start));
            start = end + 1;
        }
        entries = {{"xl/workbook.xml", kWorkbook},
                   {"xl/_rels/workbook.xml.rels", kRelationships},
                   {"xl/worksheets/sheet1.xml", parts[0]},
                   {"xl/sharedStrings.xml", parts[1]},
                   {"xl/styles.xml", parts[2]}};
    } else {
        entries = {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                   {"content.xml", std::string(rest)}};
    }
    const std::string zip = storedZip(entries);
    const auto file = fuzz::asFile(reinterpret_cast<const uint8_t*>(zip.data()), zip.size(), "xlsx");
    fuzz::readWorkbook(file);
    return 0;
}
