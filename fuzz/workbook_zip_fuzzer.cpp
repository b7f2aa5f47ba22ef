// XLSX and ODS bytes through the workbook reader, as the job reads its store workbook.

#include "fuzz_input.h"
#include "read_workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The decoder tells the two apart by content; the extension only picks the zip path.
    const auto file = fuzz::asFile(data, size, "xlsx");
    fuzz::readWorkbook(file);
    return 0;
}
