#pragma once

#include <filesystem>

#include "models/store_info.h"

namespace XlsxStoreReader {
// The stores of the workbook's first sheet, header row left out. A workbook
// the spreadsheet reader refuses throws its error.
StoreList read(const std::filesystem::path& workbook);
}  // namespace XlsxStoreReader
