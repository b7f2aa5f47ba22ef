/*
 * Opens a zip held in memory with libzip and hands out entries as strings, under one cap per entry
 * and another for the whole archive. A read looks the name up, then takes one of two paths: plain
 * deflate entries whose stated sizes fit go through libdeflate in a single call, and the rest are
 * inflated chunk by chunk. Both paths add to the same running total, so earlier reads leave less
 * room for later ones, and reading an entry twice counts it twice.
 */
#include "zip_archive.h"

#include <pkg_spreadsheet/spreadsheet_exception.h>

#include <algorithm>
#include <array>

namespace pkg_spreadsheet {

namespace {

// Whole multiples of kMiB print in MiB and other values in bytes: 3 * kMiB gives "3 MiB", and one
// byte more gives the exact byte count.
std::string sizeText(uint64_t bytes) {
    return bytes % DecodeLimits::kMiB == 0 ? std::to_string(bytes / DecodeLimits::kMiB) + " MiB"
                                           : std::to_string(bytes) + " bytes";
}

struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

}  // namespace

ZipArchive::ZipArchive(std::string_view bytes, const DecodeLimits& limits)
    : limits_(limits), archiveSize_(bytes.size()) {
    // The zip reader takes an empty buffer for an empty archive; an empty file is no workbook.
    if (bytes.empty())
        throw SpreadsheetException("The file is not a valid zip archive: it is empty");
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It is not copied either, so the memory behind
    // `bytes` must outlive this object.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        const std::string message = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw SpreadsheetException("The file is not a valid zip archive: " + message);
    }
    zip_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!zip_) {
        // A failed open leaves the source with the caller, so it is freed here; after a successful
        // open it belongs to zip_.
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
    const auto fail = [&](const std::string& why) {
        return SpreadsheetException("Cannot read '" + name + "' from the archive: " + why);
    };

    zip_stat_t stat;
    constexpr zip_uint64_t kNeeded = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD |
                                     ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
    const bool stated = zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
                        (stat.valid & kNeeded) == kNeeded;
    // Comparing comp_size with the archive's length keeps a false header from sizing the raw
    // buffer. An entry that states more than a cap is not refused here: it falls to the chunk
    // loop, which throws once the real bytes pass the limit.
    if (stated && stat.comp_method == ZIP_CM_DEFLATE && stat.encryption_method == ZIP_EM_NONE &&
        stat.size <= limits_.maxEntryBytes && inflated_ + stat.size <= limits_.maxTotalBytes &&
        stat.comp_size <= archiveSize_) {
        return inflateWhole(name, index, stat);
    }

    // Anything else is inflated in chunks, counted as it comes.
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(zip_, index, 0));
    if (!file) throw fail(zip_strerror(zip_));
    std::string out;
    std::array<char, 64 * 1024> chunk;
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), chunk.data(), chunk.size());
        if (n < 0) throw fail(zip_file_strerror(file.get()));
        if (n == 0) break;
        const auto count = static_cast<uint64_t>(n);
        // Tested before appending, so `out` never grows past the cap; an entry of exactly the cap
        // still passes.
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

std::string ZipArchive::inflateWhole(const std::string& name, zip_int64_t index,
                                     const zip_stat_t& stat) {
    // A deflated entry within the caps is inflated in one call into a buffer of its stated
    // size: the buffer bounds the inflation, so a size field that lies cannot make it grow.
    const auto fail = [&](const std::string& why) {
        return SpreadsheetException("Cannot read '" + name + "' from the archive: " + why);
    };
    // ZIP_FL_COMPRESSED yields the deflate bytes as stored, which leaves the size and CRC checks
    // to this method.
    std::unique_ptr<zip_file_t, ZipFileCloser> file(
        zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), ZIP_FL_COMPRESSED));
    if (!file) throw fail(zip_strerror(zip_));
    std::string raw(static_cast<size_t>(stat.comp_size), '\0');
    size_t have = 0;
    while (have < raw.size()) {
        const zip_int64_t n = zip_fread(file.get(), raw.data() + have, raw.size() - have);
        if (n < 0) throw fail(zip_file_strerror(file.get()));
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    if (have != raw.size()) throw fail("the entry is truncated");

    if (!inflater_) inflater_.reset(libdeflate_alloc_decompressor());
    if (!inflater_) throw fail("out of memory");
    std::string out(static_cast<size_t>(stat.size), '\0');
    size_t actual = 0;
    switch (libdeflate_deflate_decompress(inflater_.get(), raw.data(), raw.size(), out.data(),
                                          out.size(), &actual)) {
        case LIBDEFLATE_SUCCESS:
            break;
        case LIBDEFLATE_INSUFFICIENT_SPACE:
            throw SpreadsheetException("The archive entry '" + name +
                                       "' inflates to more than its stated size; refused");
        default:
            throw fail("the compressed data is invalid");
    }
    // Because &actual is passed, libdeflate reports short output as success, so this comparison is
    // what catches an entry that states 100 bytes but yields 90.
    if (actual != out.size()) throw fail("the entry is shorter than its stated size");
    if (libdeflate_crc32(0, out.data(), out.size()) != stat.crc) throw fail("CRC error");
    // Added only after the checks pass, whereas the chunk loop counts as it goes; read() has
    // already tested this sum against maxTotalBytes.
    inflated_ += actual;
    return out;
}

}  // namespace pkg_spreadsheet
