#pragma once

#include <cstdint>

namespace pkg_spreadsheet {

// Bounds that keep a hostile workbook from exhausting time or memory. Inflation is
// measured while inflating, never taken from the archive's own size fields.
struct DecodeLimits {
    static constexpr uint64_t kMiB = 1024 * 1024;

    uint64_t maxFileBytes = 512 * kMiB;
    uint64_t maxEntryBytes = 256 * kMiB;  // one inflated part
    uint64_t maxTotalBytes = 512 * kMiB;  // all inflated parts together
    int64_t maxRows = 1048576;            // the spreadsheet limits
    int64_t maxColumns = 16384;
    int64_t maxSheets = 10000;      // as many as LibreOffice allows
    int64_t maxCells = 10'000'000;  // over the whole workbook
    // What the decoded cells may take in memory, copies of repeated texts included: each
    // cell counts kCellBytes (its place in the grids) plus the bytes of its text.
    uint64_t maxExpandedBytes = 256 * kMiB;
    static constexpr uint64_t kCellBytes = 64;
};

}  // namespace pkg_spreadsheet
