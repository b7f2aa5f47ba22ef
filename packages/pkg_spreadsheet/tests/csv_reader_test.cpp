/*
 * Checks delimited-text parsing at three levels: splitting one row, joining lines into rows, and
 * reading whole files through Spreadsheet. The row and line tests call the CSV objects directly,
 * while the file tests write bytes to a temporary directory and compare the resulting sheet, which
 * also covers the choice of delimiter, text decoding and padding of short rows. Error cases
 * compare the exact message, so rewording one breaks these tests.
 */
#include <gtest/gtest.h>
#include <pkg_spreadsheet/csv.h>
#include <pkg_spreadsheet/spreadsheet.h>

#include "test_support.h"

using namespace pkg_spreadsheet;
using Rows = std::vector<std::vector<std::string>>;

TEST(CsvSplit, FieldsOfOneRow) {
    struct Case {
        std::string row;
        std::vector<std::string> fields;
    };
    // A delimiter ends a field rather than opening the next, so a trailing one adds nothing:
    // "a,b," gives two fields, "," gives one empty field and an empty row gives none.
    const Case cases[] = {
        {"a,b,", {"a", "b"}},
        {",a", {"", "a"}},
        {"a,,b", {"a", "", "b"}},
        {",", {""}},
        {"a,,", {"a", ""}},
        {"", {}},
        {"\"x \"\"q\"\" y\",z", {"x \"\"q\"\" y", "z"}},  // doubled quotes stay doubled
        {"\"\",1", {"", "1"}},
        {"\"a,b\"", {"a,b"}},
    };
    for (const auto& c : cases) {
        const auto fields = CSV::commaSeparated().parseIncompleteRow(c.row);
        ASSERT_TRUE(fields) << c.row;
        EXPECT_EQ(*fields, c.fields) << c.row;
    }
    // An unclosed quote, or text after a closing quote, gives a false result instead of an
    // exception, which lets a caller add the next line and try again.
    EXPECT_FALSE(CSV::commaSeparated().parseIncompleteRow("1,\"open"));
    EXPECT_FALSE(CSV::commaSeparated().parseIncompleteRow("\"closed\"x"));
}

TEST(CsvSplit, InvalidRowsFail) {
    for (const std::string row : {"a\"b,c", "a, \"b\""}) {
        try {
            CSV::commaSeparated().parseIncompleteRow(row);
            ADD_FAILURE() << row;
        } catch (const SpreadsheetException& e) {
            EXPECT_STREQ(e.what(), "Invalid row!");
        }
    }
}

TEST(CsvLines, QuotedFieldsMayRunOverLines) {
    const auto rows = CSV::commaSeparated().parseLines({"1,\"first", "second\",3", "4"});
    EXPECT_EQ(rows, (Rows{{"1", "first\r\nsecond", "3"}, {"4"}}));
    struct Case {
        const CSV* csv;
        std::vector<std::string> lines;
        const char* error;
    };
    // The message depends on the delimiter: text after a closing quote ends as an incomplete last
    // row with commas, but as "Invalid row!" with semicolons.
    const Case cases[] = {
        {&CSV::commaSeparated(), {"a", "\"open", "still open"}, "incomplete or invalid last row"},
        {&CSV::commaSeparated(), {"\"closed\" then", "more"}, "incomplete or invalid last row"},
        {&CSV::semicolonSeparated(), {"\"open;"}, "Invalid row!"},
        {&CSV::semicolonSeparated(), {"\"a\"b;c"}, "Invalid row!"},
    };
    for (const auto& c : cases) {
        try {
            c.csv->parseLines(c.lines);
            ADD_FAILURE() << c.lines.front();
        } catch (const SpreadsheetException& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

TEST(CsvLines, LongOpenFieldFailsWithoutRescanning) {
    // Every further line used to re-split the whole pending text.
    std::vector<std::string> lines{"\"never closed"};
    // resize keeps the opening line and adds 199,999 lines of 100 characters, about 20 MB of
    // pending text, so quadratic work would show as a very long run.
    lines.resize(200000, std::string(100, 'x'));
    EXPECT_THROW(CSV::commaSeparated().parseLines(lines), SpreadsheetException);
}

TEST(DelimitedFile, DelimiterIsFoundAndLinesAreDecoded) {
    struct Case {
        const char* what;
        std::string name;
        std::string bytes;
        Rows rows;
    };
    // The first row settles the delimiter: "x,y;z" already splits on the comma, so "u;v" stays one
    // field and is padded with "" to two columns. A line break inside a field reads "\r\n" from
    // parseLines but "&crlf;" in the sheet. The byte E9 alone is not valid UTF-8, so it is taken
    // as Latin-1 and becomes C3 A9.
    const Case cases[] = {
        {"comma", "a.csv", "a,b\r\nc,d\n", {{"a", "b"}, {"c", "d"}}},
        {"semicolon retried", "a.csv", "a;b;c\nd;e;f", {{"a", "b", "c"}, {"d", "e", "f"}}},
        {"comma kept when first row splits", "a.csv", "x,y;z\nu;v", {{"x", "y;z"}, {"u;v", ""}}},
        {"tab third", "a.csv", "a\tb\nc\td", {{"a", "b"}, {"c", "d"}}},
        {"tsv only tabs", "a.TSV", "a,b\tc\r", {{"a,b", "c"}}},
        {"lone CR ends lines", "a.csv", "a,b\rc,d\r", {{"a", "b"}, {"c", "d"}}},
        {"multi-line field", "a.csv", "1,\"first\nsecond\",3\n", {{"1", "first&crlf;second", "3"}}},
        {"empty line", "a.csv", "a,b\n\nc,d", {{"a", "b"}, {"", ""}, {"c", "d"}}},
        {"latin-1", "a.csv", "caf\xE9,\xFC", {{"caf\xC3\xA9", "\xC3\xBC"}}},
        {"utf-8 kept", "a.csv", "caf\xC3\xA9,x", {{"caf\xC3\xA9", "x"}}},
        {"quoted keeps quotes doubled", "a.tsv", "a\"\"b\tc", {{"a\"\"b", "c"}}},
    };
    sheet_test::TempDir dir;
    for (const auto& c : cases) {
        const auto file = dir / c.name;
        sheet_test::writeFile(file, c.bytes);
        Spreadsheet spreadsheet(file);
        spreadsheet.readSync();
        ASSERT_EQ(spreadsheet.getSheets(), (std::vector<std::string>{"Sheet1"})) << c.what;
        EXPECT_EQ(spreadsheet.getFirstSheet()->data, c.rows) << c.what;
    }
}

TEST(DelimitedFile, ParseErrorsEndTheRead) {
    sheet_test::TempDir dir;
    struct Case {
        std::string bytes;
        const char* error;
    };
    const Case cases[] = {
        {"a,b\n\"open", "incomplete or invalid last row"},
        // The comma parse fails, so ";" is never tried.
        {"\"x;y\";z", "incomplete or invalid last row"},
    };
    for (const auto& c : cases) {
        const auto file = dir / "bad.csv";
        sheet_test::writeFile(file, c.bytes);
        Spreadsheet spreadsheet(file);
        try {
            spreadsheet.readSync();
            ADD_FAILURE() << c.bytes;
        } catch (const SpreadsheetException& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
        // A failed read leaves no partial sheet, even in the first case, where the row "a,b"
        // before the open quote is well formed.
        EXPECT_TRUE(spreadsheet.isEmpty());
    }
}
