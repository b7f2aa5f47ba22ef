#pragma once

#include <filesystem>
#include <vector>

#include "models/order_entry.h"

namespace CsvOrderReader {
// The order lines of one file (Latin-1, ";"-separated, one header line).
// A file that does not exist gives no lines; one that cannot be read throws.
std::vector<OrderEntry> read(const std::filesystem::path& file, OrderSource source);
// The same; `skipped` counts the lines with text that gave no entry (no ";", or no
// identifier after it), so a file saved with another separator does not pass unnoticed.
// Lines holding only blanks and separators count as empty.
std::vector<OrderEntry> read(const std::filesystem::path& file, OrderSource source,
                             std::size_t& skipped);
}  // namespace CsvOrderReader
