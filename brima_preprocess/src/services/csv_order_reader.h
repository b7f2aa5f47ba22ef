#pragma once

#include <filesystem>
#include <vector>

#include "models/order_entry.h"

namespace CsvOrderReader {
// The order lines of one file (Latin-1, ";"-separated, one header line).
// A file that does not exist gives no lines; one that cannot be read throws.
std::vector<OrderEntry> read(const std::filesystem::path& file, OrderSource source);
}  // namespace CsvOrderReader
