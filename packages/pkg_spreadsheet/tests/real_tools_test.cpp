// Workbooks written by real tools (openpyxl, libxlsxwriter, LibreOffice) read as those
// tools meant them.
#include <gtest/gtest.h>
#include <pkg_spreadsheet/csv.h>
#include <pkg_spreadsheet/spreadsheet.h>
#include <xlsxwriter.h>
#include <zip.h>

#include "test_support.h"

using namespace pkg_spreadsheet;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// Fetches one part of an archive so that a test can check what the tool really wrote. A missing
// archive or entry gives an empty string; a search in it finds nothing, and the caller's assertion
// fails instead of the helper.
std::string zipEntry(const std::filesystem::path& file, const char* name) {
    int error = 0;
    zip_t* zip = zip_open(file.c_str(), ZIP_RDONLY, &error);
    if (!zip) return {};
    std::string out;
    if (zip_file_t* f = zip_fopen(zip, name, 0)) {
        char buf[65536];
        // Signed on purpose: zip_fread returns 0 at the end of the entry and a negative number on
        // an error, and both end the loop.
        zip_int64_t n;
        while ((n = zip_fread(f, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
        zip_fclose(f);
    }
    // Comes after zip_fclose, since the entry handle belongs to the open archive.
    zip_close(zip);
    return out;
}

}  // namespace

TEST(RealTools, OpenpyxlWorkbook) {
    const std::string python = sheet_test::pythonWithOpenpyxl();
    // GTEST_SKIP also returns from the test, so nothing below runs without the tool, and the run
    // is reported as skipped, not failed.
    if (python.empty()) GTEST_SKIP() << "python3-openpyxl is not installed";
    sheet_test::TempDir dir;
    const auto file = dir / "openpyxl.xlsx";
    // The raw string passes \t to Python as two characters, and Python makes the tab. The outer
    // spaces of that cell are there to be trimmed and its tab to be escaped. The number format is
    // set on the dates because a workbook stores them as plain numbers; the format is what marks
    // them as dates.
    const std::string script = R"(
import sys, datetime, openpyxl
from openpyxl.styles import PatternFill
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Stores"
ws.append(["Store", "Day", "EAN", "Open", "Since", "Share"])
ws.append([101, "Monday", "8712345678906", True, datetime.date(2024, 1, 15), 0.25])
ws.append([102, "  Tuesday\tlate ", "8712345678913", False, datetime.datetime(2024, 7, 15, 10, 30), 2.5])
ws.append([103, "Monday", None, None, None, -7])
for row in (2, 3):
    ws.cell(row=row, column=5).number_format = "mm-dd-yy"
ws["B2"].fill = PatternFill("solid", fgColor="FFFF00", bgColor="00FF00")
wb.create_sheet("Empty")
other = wb.create_sheet("Other")
other["C4"] = "corner"
wb.save(sys.argv[1])
)";
    // With -c the script itself is the program, so the path that follows it arrives as
    // sys.argv[1].
    const auto r = sheet_test::run({python, "-c", script, file.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // This openpyxl writes texts inline and names its worksheet by an absolute target.
    ASSERT_NE(zipEntry(file, "xl/_rels/workbook.xml.rels").find("Target=\"/xl/worksheets/"),
              std::string::npos);
    Spreadsheet spreadsheet(file);
    spreadsheet.readSync();
    EXPECT_EQ(spreadsheet.getSheets(), (std::vector<std::string>{"Stores", "Empty", "Other"}));
    EXPECT_EQ(spreadsheet.getFirstSheet()->data,
              (Rows{{"Store", "Day", "EAN", "Open", "Since", "Share"},
                    {"101", "Monday", "8712345678906", "true", "2024-01-15T00:00:00.000", "0.25"},
                    {"102", "Tuesday&tab;late", "8712345678913", "false", "2024-07-15T10:30:00.000",
                     "2.5"},
                    {"103", "Monday", "", "", "", "-7"}}));
    // Row 1, column 1, counted from zero, is B2. Its bgColor was given as 00FF00, and openpyxl
    // puts 00 in front of six-digit colours.
    EXPECT_EQ(spreadsheet.getFirstSheet()->style[1][1].backgroundColor(),
              "0000FF00");  // as written
    // Row keys come from the first column, and 103 stands in the fourth row, so its position
    // counted from zero is 3.
    EXPECT_EQ(spreadsheet.getFirstSheet()->index.rowKeys.at("103"), 3);
    EXPECT_TRUE(spreadsheet.getSheet("Empty")->isEmpty());
    // Only C4 was written, so the sheet is filled from A1: three blank rows above it and two blank
    // cells to its left.
    EXPECT_EQ(spreadsheet.getSheet("Other")->data,
              (Rows{{"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", "corner"}}));
}

TEST(RealTools, OpenpyxlFormulasWithoutCachedResultsReadEmpty) {
    const std::string python = sheet_test::pythonWithOpenpyxl();
    if (python.empty()) GTEST_SKIP() << "python3-openpyxl is not installed";
    sheet_test::TempDir dir;
    const auto file = dir / "formulas.xlsx";
    // openpyxl never computes formulas: it writes each with an empty cached value.
    const std::string script = R"(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Filialen"
ws.append(["Store", "Day", "Count", "Label"])
ws.append([101, "MON", "=A2*2", '=CONCATENATE("S", A2)'])
ws.append([102, "TUE", 7, "plain"])
wb.save(sys.argv[1])
)";
    const auto r = sheet_test::run({python, "-c", script, file.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Checks the premise that the formula is followed by a value element. The search stops at the
    // opening of v because an empty element can be closed in two ways.
    ASSERT_NE(zipEntry(file, "xl/worksheets/sheet1.xml").find("<f>A2*2</f><v"), std::string::npos);
    Spreadsheet spreadsheet(file);
    spreadsheet.readSync();
    // Formulas are not evaluated: both the numeric and the text one read as empty, while the plain
    // 7 beside them is kept.
    EXPECT_EQ(spreadsheet.getFirstSheet()->data, (Rows{{"Store", "Day", "Count", "Label"},
                                                       {"101", "MON", "", ""},
                                                       {"102", "TUE", "7", "plain"}}));
}

TEST(RealTools, LibxlsxwriterWorkbookWithInlineStrings) {
    sheet_test::TempDir dir;
    const auto file = dir / "xlsxwriter.xlsx";
    // Constant-memory mode writes every text as an inline string.
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(dir.path().c_str());
    lxw_workbook* workbook = workbook_new_opt(file.c_str(), &options);
    ASSERT_NE(workbook, nullptr);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Labels");
    lxw_format* date = workbook_add_format(workbook);
    // Format 14 is a built-in date format. The cell only stores the day number, 45306 for 15
    // January 2024, and this format is why it reads as a date and not as a number.
    format_set_num_format_index(date, 14);
    lxw_format* fill = workbook_add_format(workbook);
    format_set_bg_color(fill, 0xFF8000);
    format_set_pattern(fill, LXW_PATTERN_SOLID);
    // In constant-memory mode a row is flushed once a later one is started, so the cells must be
    // written from the top row down. Row index 2 is skipped to leave a blank row between values.
    worksheet_write_string(sheet, 0, 0, "Code", nullptr);
    worksheet_write_string(sheet, 0, 1, "Amount", nullptr);
    worksheet_write_string(sheet, 0, 3, "Note", nullptr);
    worksheet_write_string(sheet, 1, 0, "A&B <x>", fill);
    worksheet_write_number(sheet, 1, 1, 1234.5, nullptr);
    worksheet_write_boolean(sheet, 1, 2, 1, nullptr);
    worksheet_write_string(sheet, 1, 3, "line one\nline two", nullptr);
    lxw_datetime when = {2024, 1, 15, 0, 0, 0};
    worksheet_write_datetime(sheet, 3, 0, &when, date);
    worksheet_write_number(sheet, 3, 1, 42, nullptr);
    // Stores 84 as the cached result, and that is the text expected below; without it the cell
    // would have no result to read.
    worksheet_write_formula_num(sheet, 3, 2, "=B4*2", nullptr, 84);
    // Closing is what assembles the file and frees the workbook with its sheets and formats, so it
    // comes before the first read, and none of those pointers may be used afterwards.
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
    // Makes sure the texts really are inline; otherwise the test would pass without touching that
    // path.
    ASSERT_NE(zipEntry(file, "xl/worksheets/sheet1.xml").find("t=\"inlineStr\""),
              std::string::npos);

    Spreadsheet spreadsheet(file);
    spreadsheet.readSync();
    EXPECT_EQ(spreadsheet.getFirstSheet()->data,
              (Rows{{"Code", "Amount", "", "Note"},
                    {"A&B <x>", "1234.5", "true", "line one&hrt;line two"},
                    {"", "", "", ""},
                    {"2024-01-15T00:00:00.000", "42", "84", ""}}));
    // A solid fill names its colour in fgColor and "indexed 64" in bgColor: the background
    // reads as white, as the workbook model has it.
    EXPECT_EQ(spreadsheet.getFirstSheet()->style[1][0].backgroundColor(), "FFFFFFFF");
}

// Comma-separated, double quotes, UTF-8, from the first line.
const char* kCsvFilter = "CSV:44,34,76,1";

// Each test has LibreOffice convert the same source.csv to one format, then compares our reading
// of the result with LibreOffice's own export of it and with fixed rows.
class LibreOffice : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip raised in SetUp keeps the test body from running, so no test here has to look for
        // LibreOffice again.
        if (sheet_test::soffice().empty()) GTEST_SKIP() << "LibreOffice is not installed";
        // Text, whole numbers, gaps, identical neighbours (written as repeated columns) and
        // blank rows (written as repeated rows).
        sheet_test::writeFile(dir_ / "source.csv",
                              "Store,Name,City,,Code\n"
                              "101,  Spaced  ,Utrecht,,A1\n"
                              "x,x,x,x,x\n"
                              ",,,,\n"
                              ",,,,\n"
                              ",,,,\n"
                              "same,row,again,,7\n"
                              "Caf\xC3\xA9,-7,,,last\n");
    }

    // Our reading of `file` against LibreOffice's own CSV export of it.
    void expectSameAsCsvExport(const std::filesystem::path& file) {
        // The export is named after its input, so in dir_ itself source.ods would be written back
        // over source.csv. The directory of its own prevents that.
        const auto csvDir = dir_ / "export";
        std::filesystem::create_directories(csvDir);
        const auto csv = sheet_test::libreOfficeConvert(
            file, "csv:Text - txt - csv (StarCalc):44,34,76,1", "csv", csvDir);
        const auto exported =
            CSV::commaSeparated().parseLines(Spreadsheet::splitLines(sheet_test::readFile(csv)));
        Spreadsheet spreadsheet(file);
        spreadsheet.readSync();
        // Wrapping the export in a Sheet applies the same trimming, escaping and padding that the
        // workbook's rows went through, so the two can be compared cell by cell.
        const Sheet expected(exported);
        EXPECT_EQ(spreadsheet.getFirstSheet()->data, expected.data);
        // The literal rows catch what the comparison above cannot: a mistake that changes both
        // readings in the same way.
        EXPECT_EQ(spreadsheet.getFirstSheet()->data, (Rows{{"Store", "Name", "City", "", "Code"},
                                                           {"101", "Spaced", "Utrecht", "", "A1"},
                                                           {"x", "x", "x", "x", "x"},
                                                           {"", "", "", "", ""},
                                                           {"", "", "", "", ""},
                                                           {"", "", "", "", ""},
                                                           {"same", "row", "again", "", "7"},
                                                           {"Caf\xC3\xA9", "-7", "", "", "last"}}));
    }

    // googletest builds a new fixture for each test, so the tests share no files.
    sheet_test::TempDir dir_;
};

TEST_F(LibreOffice, OdsWithRepeatedRowsAndColumns) {
    // The last argument tells LibreOffice how to read the CSV source; the format names before it
    // describe the output.
    const auto ods =
        sheet_test::libreOfficeConvert(dir_ / "source.csv", "ods", "ods", dir_.path(), kCsvFilter);
    const std::string content = zipEntry(ods, "content.xml");
    // Shows that the identical neighbours and the blank rows were stored as repeats. If they were
    // written out one by one, the comparison would say nothing about expanding them.
    EXPECT_NE(content.find("table:number-rows-repeated"), std::string::npos);
    EXPECT_NE(content.find("table:number-columns-repeated"), std::string::npos);
    expectSameAsCsvExport(ods);
}

TEST_F(LibreOffice, Xlsx) {
    const auto xlsx = sheet_test::libreOfficeConvert(dir_ / "source.csv", "xlsx", "xlsx",
                                                     dir_.path(), kCsvFilter);
    // LibreOffice keeps its texts in the shared-strings part.
    ASSERT_NE(zipEntry(xlsx, "xl/sharedStrings.xml").find("Utrecht"), std::string::npos);
    expectSameAsCsvExport(xlsx);
}
