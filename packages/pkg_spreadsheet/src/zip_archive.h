#pragma once

#include <zip.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <pkg_spreadsheet/decode_limits.h>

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
    zip_t* zip_ = nullptr;
    DecodeLimits limits_;
    uint64_t inflated_ = 0;
};

}  // namespace pkg_spreadsheet
