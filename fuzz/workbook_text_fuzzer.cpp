// Delimited text through the workbook reader (CSV and TSV) and the job's order reader.
#include <pkg_spreadsheet/spreadsheet.h>

#include "fuzz_input.h"
#include "services/csv_order_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const char* extension : {"csv", "tsv"}) {
        const auto file = fuzz::asFile(data, size, extension);
        // The try sits inside the loop, so a refusal as CSV still lets the same bytes run as TSV.
        // Other exception types escape and end the run as a finding.
        try {
            pkg_spreadsheet::Spreadsheet spreadsheet(file);
            spreadsheet.readSync();
            (void)spreadsheet.getFirstSheet()->toString();
        } catch (const pkg_spreadsheet::SpreadsheetException&) {
        }
    }
    // Rewrites the input.csv of the first pass with the same bytes.
    const auto orders = fuzz::asFile(data, size, "csv");
    try {
        (void)CsvOrderReader::read(orders, OrderSource::promoStore);
    } catch (const std::exception&) {
    }
    return 0;
}
