// Hostile workbooks are refused with a clear error, without exhausting time or memory.
#include <gtest/gtest.h>
#include <pkg_spreadsheet/spreadsheet.h>
#include <pkg_spreadsheet/spreadsheet_decoder.h>

#include <cstring>
#include <functional>

#include "test_support.h"

using namespace pkg_spreadsheet;

namespace {

// Opens and reads the file in one go and hands back the text of the refusal, so a test can compare
// whole messages. Only SpreadsheetException is turned into text; an exception of another type,
// such as std::bad_alloc, escapes and fails the test. A read that succeeds yields "no error",
// which no expected refusal equals.
std::string readError(const std::filesystem::path& file, const DecodeLimits& limits = {}) {
    try {
        Spreadsheet spreadsheet(file, limits);
        spreadsheet.readSync();
    } catch (const SpreadsheetException& e) {
        return e.what();
    }
    return "no error";
}

// One cell with a value. Placed after repeated blanks it stops them from being trailing, so they
// have to be counted as real cells.
const std::string kOdsCell = "<table:table-cell office:value-type=\"float\" office:value=\"1\"/>";

}  // namespace

TEST(HostileInput, ZipBombIsCutOffWhileInflating) {
    sheet_test::TempDir dir;
    const auto file = dir / "bomb.xlsx";
    // 300 MiB of zeros deflate to a few hundred KiB; the header claims nothing unusual.
    sheet_test::writeZip(file, {{"xl/workbook.xml", "<workbook/>"},
                                {"xl/_rels/workbook.xml.rels", "", 300ull << 20}});
    // Pins the premise: the file on disk stays below 2 MiB (2,097,152 bytes), so the refusal can
    // only come from what the entry inflates to. 300 MiB lies above the 256 MiB cap for one entry,
    // which is in force here because no limits are passed.
    EXPECT_LT(std::filesystem::file_size(file), 2u << 20);
    EXPECT_EQ(readError(file),
              "The archive entry 'xl/_rels/workbook.xml.rels' inflates to more than 256 MiB; "
              "refused");
}

TEST(HostileInput, TotalInflationIsCapped) {
    sheet_test::TempDir dir;
    const auto file = dir / "many.xlsx";
    sheet_test::XlsxParts parts;
    std::string rows;
    for (int r = 1; r <= 2000; ++r) {
        rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>" +
                std::to_string(r) + "</v></c></row>";
    }
    // The sheets carry identical rows under different names, so the total grows by the same amount
    // with each part.
    for (int i = 0; i < 4; ++i) parts.sheets.push_back({"S" + std::to_string(i), rows});
    sheet_test::writeXlsx(file, parts);
    DecodeLimits limits;
    // The rows of one sheet come to 92,679 bytes, far below this 1 MiB cap for a single entry.
    // Four of them make 370,716 bytes, which passes the 204,800 allowed in total, so the total is
    // the only limit that can trip.
    limits.maxEntryBytes = 1 << 20;
    limits.maxTotalBytes = 200 << 10;  // about three of the four sheets
    // This limit, 200 * 1024, is reported in bytes, where the caps of 256 MiB and 16 MiB in the
    // other tests are reported in MiB.
    EXPECT_EQ(readError(file, limits),
              "The archive inflates to more than 204800 bytes in total; refused");
}

TEST(HostileInput, TruncatedZipFailsCleanly) {
    sheet_test::TempDir dir;
    const auto good = dir / "good.xlsx";
    sheet_test::writeXlsx(good, {.sheets = {{"S", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"}}});
    const std::string bytes = sheet_test::readFile(good);
    // A zip is read from its end, where the directory and a closing record of at least 22 bytes
    // stand. Dropping 10 bytes already damages that record; half the file loses more, 30 bytes is
    // just the fixed part of a first entry header, and 0 is an empty file.
    for (const size_t keep : {bytes.size() / 2, bytes.size() - 10, size_t{30}, size_t{0}}) {
        const auto cut = dir / "cut.xlsx";
        sheet_test::writeFile(cut, bytes.substr(0, keep));
        const std::string error = readError(cut);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. The detail after the colon is left open because it may differ from cut to
        // cut.
        EXPECT_EQ(error.rfind("The file is not a valid zip archive: ", 0), 0u)
            << keep << ": " << error;
    }
}

TEST(HostileInput, OdsRepeatCountsAreCapped) {
    sheet_test::TempDir dir;
    struct Case {
        const char* what;
        std::string rows;
        std::string error;
    };
    // A row with a value, put after the repeated blank rows in the first case so that they count
    // towards the height of the sheet.
    const std::string value = "<table:table-row>" + kOdsCell + "</table:table-row>";
    // Each case trips a different check. In the last one both counts are allowed alone: 16,383
    // blanks and a value fill exactly 16,384 columns, and 1,000,000 rows stay under 1,048,576.
    // Only their product, 16,384,000,000 cells, passes the 10,000,000 allowed for the workbook.
    const Case cases[] = {
        {"rows before a value",
         "<table:table-row "
         "table:number-rows-repeated=\"1000000000\"><table:table-cell/></table:table-row>" +
             value,
         "The sheet has more than 1048576 rows"},
        {"value row",
         "<table:table-row table:number-rows-repeated=\"1000000000\">" + kOdsCell +
             "</table:table-row>",
         "The sheet has more than 1048576 rows"},
        {"columns before a value",
         "<table:table-row><table:table-cell table:number-columns-repeated=\"1000000000\"/>" +
             kOdsCell + "</table:table-row>",
         "A row reaches beyond column 16384 of the sheet"},
        {"wide rows repeated",
         "<table:table-row table:number-rows-repeated=\"1000000\"><table:table-cell "
         "table:number-columns-repeated=\"16383\"/>" +
             kOdsCell + "</table:table-row>",
         "The workbook holds more than 10000000 cells; refused"},
    };
    for (const auto& c : cases) {
        const auto file = dir / "repeat.ods";
        sheet_test::writeOds(file, "<table:table table:name=\"T\">" + c.rows + "</table:table>");
        EXPECT_EQ(readError(file), c.error) << c.what;
    }
    // Trailing blanks of any repeat count are never expanded.
    const auto file = dir / "trailing.ods";
    sheet_test::writeOds(file,
                         "<table:table table:name=\"T\">" + value +
                             "<table:table-row table:number-rows-repeated=\"1000000000\">"
                             "<table:table-cell table:number-columns-repeated=\"1000000000\"/>"
                             "</table:table-row></table:table>");
    EXPECT_EQ(sheet_test::readTexts(file).at(0).second,
              (std::vector<std::vector<std::string>>{{"1"}}));
}

TEST(HostileInput, XlsxPaddingIsCountedBeforeItIsMade) {
    sheet_test::TempDir dir;
    const auto file = dir / "sparse.xlsx";
    // Two cells, but normalising would make a 1,048,576 x 16,384 grid.
    sheet_test::writeXlsx(
        file, {.sheets = {{"S",
                           "<row r=\"1\"><c r=\"XFD1\"><v>1</v></c></row>"
                           "<row r=\"1048576\"><c r=\"A1048576\"><v>1</v></c></row>"}}});
    // The padded grid would hold 17,179,869,184 cells. The refusal has to come from multiplying
    // height by width, since filling the grid first would already use up the memory.
    EXPECT_EQ(readError(file), "The sheet 'S' holds more than 10000000 cells; refused");
}

// Small files whose cells would copy their texts (or pad their grids) into gigabytes.
TEST(HostileInput, ExpansionInMemoryIsBoundedAndNamesTheWorkbook) {
    sheet_test::TempDir dir;
    DecodeLimits limits;
    // 16,777,216 bytes, low enough for every case below to pass it many times over.
    limits.maxExpandedBytes = 16 * DecodeLimits::kMiB;
    const std::string text1k(1024, 't');
    struct Case {
        const char* what;
        std::string name;
        // Some of these writers hold text1k by reference, so they must run while this test's
        // locals are alive, as the loop below does.
        std::function<void(const std::filesystem::path&)> write;
    };
    const Case cases[] = {
        {"one long shared string in 100,000 cells", "shared.xlsx",
         [](const std::filesystem::path& file) {
             std::string rows;
             // Every cell refers to string 0, which is 64 KiB long. The part stores it once, but a
             // copy for each cell would take 100,000 * 65,536 = 6,553,600,000 bytes.
             for (int r = 1; r <= 100000; ++r) rows += "<row><c t=\"s\"><v>0</v></c></row>";
             sheet_test::writeXlsx(
                 file, {.sheets = {{"S", rows}},
                        .sharedStrings =
                            "<sst><si><t>" + std::string(64 << 10, 's') + "</t></si></sst>"});
         }},
        {"a text cell repeated over the full width and many rows", "wide.ods",
         [&](const std::filesystem::path& file) {
             // 600 * 16,384 gives 9,830,400 cells, just under the cap of 10,000,000, so the cell
             // count lets this through. At 1 KiB a cell the texts would take about 10 GB, and the
             // memory limit has to stop it.
             sheet_test::writeOds(
                 file,
                 "<table:table table:name=\"T\"><table:table-row "
                 "table:number-rows-repeated=\"600\"><table:table-cell "
                 "table:number-columns-repeated=\"16384\"><text:p>" +
                     text1k + "</text:p></table:table-cell></table:table-row></table:table>");
         }},
        {"the padding row of a sheet given values", "padding.ods",
         [&](const std::filesystem::path& file) {
             std::string cells;
             for (int c = 0; c < 9; ++c) cells += kOdsCell;
             // Again under the other caps: 1,048,571 rows are allowed, and nine columns make
             // 9,437,139 cells. Only the memory these cells need is too much.
             sheet_test::writeOds(file,
                                  "<table:table table:name=\"T\"><table:table-row "
                                  "table:number-rows-repeated=\"1048571\">" +
                                      cells + "</table:table-row></table:table>");
         }},
        {"one wide row padding many short ones", "padded.csv",
         [](const std::filesystem::path& file) {
             // 20,000 commas make 20,001 fields. With the 20,000 short rows below, padding to that
             // width would give 20,001 * 20,001, about 400 million cells, from a file of 60,001
             // bytes.
             std::string csv(20000, ',');
             csv += "\n";
             for (int r = 0; r < 20000; ++r) csv += "x\n";
             sheet_test::writeFile(file, csv);
         }},
    };
    for (const auto& c : cases) {
        const auto file = dir / c.name;
        c.write(file);
        // Keeps each case honest: the input is below 102,400 bytes, so the size comes from
        // expansion alone.
        EXPECT_LT(std::filesystem::file_size(file), 100u << 10) << c.what;
        EXPECT_EQ(readError(file, limits), "The workbook '" + file.string() +
                                               "' expands to more than 16 MiB in memory; refused")
            << c.what;
    }
    // The same long text a few times over reads.
    const auto fine = dir / "fine.xlsx";
    sheet_test::writeXlsx(
        fine, {.sheets = {{"S", "<row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>0</v></c></row>"}},
               .sharedStrings = "<sst><si><t>" + text1k + "</t></si></sst>"});
    EXPECT_EQ(readError(fine, limits), "no error");
}

TEST(HostileInput, EntityExpansionIsNotPerformed) {
    sheet_test::TempDir dir;
    const auto file = dir / "lol.xlsx";
    std::string sst = "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\">";
    // Entity a is 10 characters, and each of b to j is ten times the one before, so expanding j
    // would give 10 to the power 10 characters.
    for (int i = 1; i < 10; ++i) {
        sst += "<!ENTITY " + std::string(1, static_cast<char>('a' + i)) + " \"";
        for (int k = 0; k < 10; ++k)
            sst += "&" + std::string(1, static_cast<char>('a' + i - 1)) + ";";
        sst += "\">";
    }
    sst += "]><sst><si><t>&j;</t></si></sst>";
    sheet_test::writeXlsx(file,
                          {.sheets = {{"S", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"}},
                           .sharedStrings = sst});
    // The reference comes through as the literal text it was written as, which shows that the
    // declarations were not applied.
    EXPECT_EQ(sheet_test::readTexts(file).at(0).second,
              (std::vector<std::vector<std::string>>{{"&j;"}}));
}

TEST(HostileInput, LyingSizeFieldsDoNotLetAnEntryGrow) {
    sheet_test::TempDir dir;
    const auto file = dir / "lying.xlsx";
    // 8 MiB is far below the 256 MiB cap for an entry, so only the comparison with the stated size
    // can refuse this file.
    sheet_test::writeZip(
        file, {{"xl/workbook.xml", "<workbook/>"}, {"xl/_rels/workbook.xml.rels", "", 8u << 20}});
    // Make the central directory claim 1000 bytes for the 8 MiB entry.
    std::string bytes = sheet_test::readFile(file);
    const std::string central("PK\x01\x02", 4);
    size_t pos = 0;
    int patched = 0;
    while ((pos = bytes.find(central, pos)) != std::string::npos) {
        // In a central directory header the name follows 46 fixed bytes, and the uncompressed size
        // stands at offset 24. The name looked for is 26 characters long.
        const std::string name = bytes.substr(pos + 46, 26);
        if (name == "xl/_rels/workbook.xml.rels") {
            const uint32_t claimed = 1000;
            std::memcpy(&bytes[pos + 24], &claimed, 4);
            ++patched;
        }
        // Steps past the signature just found; otherwise find would return the same position for
        // ever.
        pos += 4;
    }
    // The search runs over raw bytes, so this makes sure that exactly the one wanted header was
    // changed before the result is trusted.
    ASSERT_EQ(patched, 1);
    sheet_test::writeFile(file, bytes);
    EXPECT_EQ(readError(file),
              "The archive entry 'xl/_rels/workbook.xml.rels' inflates to more than its stated "
              "size; refused");
}

TEST(HostileInput, SheetCountIsCapped) {
    sheet_test::TempDir dir;
    const auto file = dir / "sheets.xlsx";
    // Ten thousand and one sheets, all naming one worksheet part.
    std::string workbook =
        "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets>";
    for (int i = 0; i <= 10000; ++i) {
        workbook += "<sheet name=\"S" + std::to_string(i) + "\" r:id=\"rId1\"/>";
    }
    workbook += "</sheets></workbook>";
    // The archive holds a single worksheet part, so the cap has to count the sheet elements of the
    // workbook, not the parts.
    sheet_test::writeZip(
        file, {{"xl/workbook.xml", workbook},
               {"xl/_rels/workbook.xml.rels",
                "<Relationships><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                "officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                "</Relationships>"},
               {"xl/worksheets/sheet1.xml",
                "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>"
                "</worksheet>"}});
    EXPECT_EQ(readError(file), "The workbook has more than 10000 sheets; refused");
}
