/*
 * Compares the report files and the summary JSON with their complete expected text, so a change in
 * wording, spacing or order shows up. The report tests write into a temporary folder and read the
 * file back with its date line replaced by a fixed one. The file name is part of the check, as it
 * ends in OK or ISSUES depending on the outcome.
 */
#include <gtest/gtest.h>

#include <regex>

#include "services/report_writer.h"
#include "temp_dir.h"

namespace {

// The date line changes with every run; everything else is fixed.
std::string withoutDate(std::string text) {
    // Accepts three or six decimals, such as .123 or .123456. A date in another form is left as it
    // is and makes the comparison fail.
    return std::regex_replace(text, std::regex(R"(Date: \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}(\d{3})?\n)"),
                              "Date: *\n");
}

}  // namespace

TEST(ReportWriter, StoreReportOkAndIssues) {
    TempDir dir;
    // Two levels that do not exist yet, so the writer has to create them.
    const auto folder = dir / "output/rapport";
    ReportWriter::writeStoreReport({"1001", "1002"}, {}, "WK12", folder);
    EXPECT_EQ(withoutDate(readText(folder / "WK12-crossCheckStoresAvailability_OK.txt")),
              "Cross-check Stores Availability\nOrder: WK12\nDate: *\n\n"
              "Stores found (2):\n  OK: 1001\n  OK: 1002\n\nAll requested stores are available.\n");
    // With nothing found the heading stays, with a count of 0. The missing section takes the place
    // of the closing line.
    ReportWriter::writeStoreReport({}, {"999"}, "WK12", folder);
    EXPECT_EQ(withoutDate(readText(folder / "WK12-crossCheckStoresAvailability_ISSUES.txt")),
              "Cross-check Stores Availability\nOrder: WK12\nDate: *\n\n"
              "Stores found (0):\n\nStores MISSING from master data (1):\n  MISSING: 999\n");
}

TEST(ReportWriter, PdfAndMissingReports) {
    TempDir dir;
    const auto folder = dir.path();
    const ArtworkFile art{"/p/artwork/type_1_2/X1_1.pdf", PdfType::type1, "162x65", ArtworkFolder::type1And2};
    // The first two differ only in the ".pdf" and "_copie2" endings. A2 comes last to show
    // sorting.
    const std::vector<OrderEntry> unmatched = {{"1", "X9.pdf", OrderSource::promoStore},
                                               {"2", "X9_copie2", OrderSource::promoStore},
                                               {"3", "B7", OrderSource::promoActcard},
                                               {"4", "A2", OrderSource::promoStore}};
    // This report lists the four unmatched entries as they were given, in the same order and with
    // their endings.
    ReportWriter::writePdfReport({{{"1", "X1", OrderSource::promoStore}, art}}, "WK", folder, unmatched);
    EXPECT_EQ(withoutDate(readText(folder / "WK-crossCheckPdfAvailability_ISSUES.txt")),
              "Cross-check PDF Availability\nOrder: WK\nDate: *\n\nPDFs matched (1):\n"
              "  OK: X1 \u2192 /p/artwork/type_1_2/X1_1.pdf\n\nPDFs UNMATCHED (4):\n"
              "  UNMATCHED: 1 | X9.pdf\n  UNMATCHED: 2 | X9_copie2\n  UNMATCHED: 3 | B7\n  UNMATCHED: 4 | A2\n");
    ReportWriter::writeMissingPdfsReport("WK", folder, unmatched);
    // Three promoStore entries become two identifiers: X9.pdf and X9_copie2 both reduce to X9, and
    // A2 is sorted in front. The counts are of identifiers, not of entries.
    EXPECT_EQ(withoutDate(readText(folder / "WK-missingPdfsUnique_ISSUES.txt")),
              "Missing PDFs \u2013 Unique identifiers per type\nOrder: WK\nDate: *\n\n"
              "promoStore (2 missing):\n  MISSING: A2\n  MISSING: X9\n\n"
              "promoActcard (1 missing):\n  MISSING: B7\n\n");

    TempDir clean;
    ReportWriter::writeMissingPdfsReport("WK", clean.path(), {});
    // With nothing missing no file is written, not even one ending in OK.
    EXPECT_TRUE(std::filesystem::is_empty(clean.path()));
}

TEST(SummaryWriter, JsonLayoutAndReserves) {
    // An empty list stays on one line, while a filled one gets a line per store. There is no
    // newline at the end.
    EXPECT_EQ(SummaryWriter::summaryJson(3, {}, 5),
              "{\n  \"totalStores\": 3,\n  \"mismatchedStores\": [],\n  \"mismatchedStoresCount\": 0,\n"
              "  \"reserves\": 5\n}");
    EXPECT_EQ(SummaryWriter::summaryJson(1, {"7", "9"}, 0),
              "{\n  \"totalStores\": 1,\n  \"mismatchedStores\": [\n    \"7\",\n    \"9\"\n  ],\n"
              "  \"mismatchedStoresCount\": 2,\n  \"reserves\": 0\n}");
    EXPECT_EQ(SummaryWriter::reservesNumber(" 3 "), 3);
    // Blanks around the number are accepted, but a number with something behind it gives 0 and not
    // its leading 3.
    EXPECT_EQ(SummaryWriter::reservesNumber("3x"), 0);
    EXPECT_EQ(SummaryWriter::reservesNumber(""), 0);
}
