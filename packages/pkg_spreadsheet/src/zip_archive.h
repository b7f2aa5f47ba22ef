#pragma once

#include <libdeflate.h>
#include <pkg_spreadsheet/decode_limits.h>
#include <zip.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pkg_spreadsheet {

// A zip archive read from memory. Every read is inflated in chunks and counted, so an
// entry that inflates beyond its cap is refused as soon as it gets there.
class ZipArchive {
public:
    ZipArchive(std::string_view bytes, const DecodeLimits& limits);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool has(const std::string& name) const;
    // The entry's bytes; an absent entry gives "" with found = false.
    std::string read(const std::string& name, bool* found = nullptr);

private:
    struct InflaterFree {
        void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
    };

    std::string inflateWhole(const std::string& name, zip_int64_t index, const zip_stat_t& stat);

    zip_t* zip_ = nullptr;
    DecodeLimits limits_;
    uint64_t archiveSize_ = 0;
    uint64_t inflated_ = 0;
    std::unique_ptr<libdeflate_decompressor, InflaterFree> inflater_;
};

}  // namespace pkg_spreadsheet
