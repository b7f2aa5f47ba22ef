#include "zip_archive.h"

#include <array>

#include <pkg_spreadsheet/spreadsheet_exception.h>

namespace pkg_spreadsheet {

namespace {

std::string sizeText(uint64_t bytes) {
    return bytes % DecodeLimits::kMiB == 0 ? std::to_string(bytes / DecodeLimits::kMiB) + " MiB"
                                           : std::to_string(bytes) + " bytes";
}

struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

}  // namespace

ZipArchive::ZipArchive(std::string_view bytes, const DecodeLimits& limits) : limits_(limits) {
    // The zip reader takes an empty buffer for an empty archive; an empty file is no workbook.
    if (bytes.empty()) throw SpreadsheetException("The file is not a valid zip archive: it is empty");
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        const std::string message = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw SpreadsheetException("The file is not a valid zip archive: " + message);
    }
    zip_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!zip_) {
        zip_source_free(source);
        const std::string message = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw SpreadsheetException("The file is not a valid zip archive: " + message);
    }
    zip_error_fini(&error);
}

ZipArchive::~ZipArchive() {
    if (zip_) zip_discard(zip_);
}

bool ZipArchive::has(const std::string& name) const {
    return zip_name_locate(zip_, name.c_str(), ZIP_FL_ENC_RAW) >= 0;
}

std::string ZipArchive::read(const std::string& name, bool* found) {
    const zip_int64_t index = zip_name_locate(zip_, name.c_str(), ZIP_FL_ENC_RAW);
    if (found) *found = index >= 0;
    if (index < 0) return {};
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(zip_, index, 0));
    if (!file) {
        throw SpreadsheetException("Cannot read '" + name + "' from the archive: " +
                                   zip_strerror(zip_));
    }
    std::string out;
    std::array<char, 64 * 1024> chunk;
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), chunk.data(), chunk.size());
        if (n < 0) {
            throw SpreadsheetException("Cannot read '" + name + "' from the archive: " +
                                       zip_file_strerror(file.get()));
        }
        if (n == 0) break;
        const auto count = static_cast<uint64_t>(n);
        if (out.size() + count > limits_.maxEntryBytes) {
            throw SpreadsheetException("The archive entry '" + name + "' inflates to more than " +
                                       sizeText(limits_.maxEntryBytes) + "; refused");
        }
        if (inflated_ + count > limits_.maxTotalBytes) {
            throw SpreadsheetException("The archive inflates to more than " +
                                       sizeText(limits_.maxTotalBytes) + " in total; refused");
        }
        inflated_ += count;
        out.append(chunk.data(), static_cast<size_t>(n));
    }
    return out;
}

}  // namespace pkg_spreadsheet
