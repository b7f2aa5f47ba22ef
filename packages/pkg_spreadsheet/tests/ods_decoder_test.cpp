/*
 * Checks how OpenDocument spreadsheets are decoded: repeated cells and rows, value types,
 * backgrounds, error messages and table names. The small builders nest, with cells going into a
 * row, rows into a table, and the finished body with its styles into readOds, which writes a
 * temporary workbook and reads it back through Spreadsheet. What most expectations see is
 * therefore the decoder's output after Sheet has trimmed, escaped and padded it. Where that would
 * hide a row, a test asks SpreadsheetDecoder directly.
 */
#include <gtest/gtest.h>
#include <pkg_spreadsheet/spreadsheet.h>
#include <pkg_spreadsheet/spreadsheet_decoder.h>

#include "test_support.h"

using namespace pkg_spreadsheet;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// The text goes into the XML as it is, so a caller must escape characters such as & and < itself.
std::string text(const std::string& t) {
    return "<table:table-cell office:value-type=\"string\"><text:p>" + t +
           "</text:p></table:table-cell>";
}
std::string table(const std::string& name, const std::string& rows) {
    return "<table:table table:name=\"" + name + "\">" + rows + "</table:table>";
}
// The attributes are pasted straight after the element name, so a non-empty value has to begin
// with a space, as in " table:number-rows-repeated=\"3\"".
std::string row(const std::string& cells, const std::string& attrs = "") {
    return "<table:table-row" + attrs + ">" + cells + "</table:table-row>";
}

// Reads the body as a workbook and returns its first sheet, which shared ownership keeps alive
// after the reader and the temporary directory are gone. Exceptions pass through to the caller;
// the error test below relies on that.
std::shared_ptr<Sheet> readOds(const std::string& body, const std::string& styles = "") {
    sheet_test::TempDir dir;
    const auto file = dir / "t.ods";
    sheet_test::writeOds(file, body, styles);
    Spreadsheet spreadsheet(file);
    spreadsheet.readSync();
    return spreadsheet.getFirstSheet();
}

}  // namespace

TEST(OdsLayout, RepeatsAreExpandedAndTrailingBlanksDropped) {
    // With the two text cells before it this fills 2 + 16,382 = 16,384 columns, the full width of
    // a sheet. The blank row after it, repeated 1,048,575 times, likewise fills the height to
    // 1,048,576.
    const std::string fullWidthBlank =
        "<table:table-cell table:number-columns-repeated=\"16382\"/>";
    struct Case {
        const char* what;
        std::string rows;
        Rows expected;
    };
    // Blanks are kept or dropped by what follows them. Three repeated blanks between a and b give
    // five cells, and two blank rows between values stay as rows of one empty text, because the
    // sheet is one column wide. A covered cell holds no value but still takes a column, so c lands
    // in the third.
    const Case cases[] = {
        {"sheet padded to full size",
         row(text("a") + text("b") + fullWidthBlank) +
             row("<table:table-cell table:number-columns-repeated=\"16384\"/>",
                 " table:number-rows-repeated=\"1048575\""),
         {{"a", "b"}}},
        {"repeated blanks between values",
         row(text("a") + "<table:table-cell table:number-columns-repeated=\"3\"/>" + text("b")),
         {{"a", "", "", "", "b"}}},
        {"repeated row",
         row(text("x"), " table:number-rows-repeated=\"3\""),
         {{"x"}, {"x"}, {"x"}}},
        {"repeated value",
         row("<table:table-cell office:value-type=\"float\" office:value=\"5\" "
             "table:number-columns-repeated=\"2\"/>"),
         {{"5", "5"}}},
        {"blank rows inside kept",
         row(text("a")) + row("<table:table-cell/>", " table:number-rows-repeated=\"2\"") +
             row(text("b")),
         {{"a"}, {""}, {""}, {"b"}}},
        {"covered cells count",
         row(text("a") + "<table:covered-table-cell/>" + text("c")),
         {{"a", "", "c"}}},
        {"header rows count where they stand",
         "<table:table-header-rows>" + row(text("h")) + "</table:table-header-rows>" +
             row(text("v")),
         {{"h"}, {"v"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readOds(table("T", c.rows))->data, c.expected) << c.what;
    }
}

TEST(OdsValues, ValueTypes) {
    struct Case {
        std::string cell;
        std::string text;
    };
    // The declared type picks the attribute that is read, but a TRUE() formula turns a float into
    // a boolean whose text follows the value: 1 gives true, 0 gives false. A date with an offset
    // is converted to UTC and marked Z, so 10:30 at +02:00 becomes 08:30, while one without an
    // offset stays unmarked. A duration is not wrapped at a day, so 36 hours stay 36:00:00. Two
    // paragraphs are joined by an escaped line break.
    const Case cases[] = {
        {"<table:table-cell office:value-type=\"float\" office:value=\"42\"/>", "42"},
        {"<table:table-cell office:value-type=\"float\" office:value=\"1.5\"/>", "1.5"},
        {"<table:table-cell office:value-type=\"percentage\" office:value=\"0.25\"/>", "0.25"},
        {"<table:table-cell office:value-type=\"currency\" office:value=\"-3\"/>", "-3"},
        {"<table:table-cell office:value-type=\"float\" office:value=\"1\" "
         "table:formula=\"of:=TRUE()\"/>",
         "true"},
        {"<table:table-cell office:value-type=\"float\" office:value=\"0\" "
         "table:formula=\"of:=TRUE()\"/>",
         "false"},
        {"<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"TRUE\"/>", "true"},
        {"<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"false\"/>",
         "false"},
        {"<table:table-cell office:value-type=\"date\" office:date-value=\"2024-01-15\"/>",
         "2024-01-15T00:00:00.000"},
        {"<table:table-cell office:value-type=\"date\" "
         "office:date-value=\"2024-07-15T10:30:05.250\"/>",
         "2024-07-15T10:30:05.250"},
        {"<table:table-cell office:value-type=\"date\" "
         "office:date-value=\"2024-07-15T10:30:00+02:00\"/>",
         "2024-07-15T08:30:00.000Z"},
        {"<table:table-cell office:value-type=\"time\" office:time-value=\"PT10H30M00S\"/>",
         "10:30:00"},
        {"<table:table-cell office:value-type=\"time\" office:time-value=\"PT36H00M00S\"/>",
         "36:00:00"},
        {"<table:table-cell "
         "office:value-type=\"string\"><text:p>a</text:p><text:p>b</text:p></table:table-cell>",
         "a&hrt;b"},
        {"<table:table-cell><text:p>a <text:s/>b</text:p></table:table-cell>", "a b"},
        {"<table:table-cell><text:p><text:span>x</text:span>y<text:a>z</text:a></text:p></"
         "table:table-cell>",
         "xyz"},
        {"<table:table-cell office:value-type=\"string\"><text:p/></table:table-cell>", ""},
    };
    for (const auto& c : cases) {
        // The closing text cell keeps an empty value from being a trailing blank, and finding it
        // last in the row shows that the cell before it did not swallow what follows.
        const auto sheet = readOds(table("T", row(c.cell + text("end"))));
        // Stops the test before data[0] is indexed if no row came back.
        ASSERT_EQ(sheet->data.size(), 1u) << c.cell;
        EXPECT_EQ(sheet->data[0][0], c.text) << c.cell;
        EXPECT_EQ(sheet->data[0].back(), "end");
    }
    // An empty paragraph is a value: the decoder keeps its row (the sheet drops it later).
    sheet_test::TempDir dir;
    sheet_test::writeOds(
        dir / "p.ods",
        table("T", row(text("a")) + row("<table:table-cell><text:p/></table:table-cell>")));
    const auto decoder = SpreadsheetDecoder::decodeBytes(sheet_test::readFile(dir / "p.ods"));
    EXPECT_EQ(decoder->tables().at(0).second.rowCount, 2);
}

TEST(OdsStyles, BackgroundsFromAutomaticCellStyles) {
    // Four situations that matter: a colour, the word transparent, a cell style without a
    // background, and a style of the row family, which must not reach the cells.
    const std::string styles =
        "<style:style style:name=\"red\" style:family=\"table-cell\"><style:table-cell-properties "
        "fo:background-color=\"#ff0000\"/></style:style>"
        "<style:style style:name=\"clear\" "
        "style:family=\"table-cell\"><style:table-cell-properties "
        "fo:background-color=\"transparent\"/></style:style>"
        "<style:style style:name=\"plain\" "
        "style:family=\"table-cell\"><style:table-cell-properties/></style:style>"
        "<style:style style:name=\"ro1\" style:family=\"table-row\"/>";
    // Style red is applied to a cell repeated twice, so its background has to appear twice. The
    // last cell names a style that is not among those declared above.
    const std::string cells =
        "<table:table-cell table:style-name=\"red\" office:value-type=\"float\" office:value=\"5\" "
        "table:number-columns-repeated=\"2\"/>"
        "<table:table-cell table:style-name=\"clear\" office:value-type=\"float\" "
        "office:value=\"1\"/>"
        "<table:table-cell table:style-name=\"plain\" office:value-type=\"float\" "
        "office:value=\"1\"/>"
        "<table:table-cell table:style-name=\"Default\" office:value-type=\"float\" "
        "office:value=\"1\"/>";
    const auto sheet = readOds(table("T", row(cells, " table:style-name=\"ro1\"")), styles);
    std::vector<std::string> backgrounds;
    for (const auto& style : sheet->style.at(0)) backgrounds.push_back(style.backgroundColor());
    // The # is replaced by FF and the rest put in capitals, so #ff0000 becomes FFFF0000 and the
    // word transparent goes the same way. The cells without a background of their own get the
    // white default.
    EXPECT_EQ(backgrounds, (std::vector<std::string>{"FFFF0000", "FFFF0000", "FFTRANSPARENT",
                                                     "FFFFFFFF", "FFFFFFFF"}));
}

TEST(OdsErrors, MissingAttributesFail) {
    struct Case {
        std::string body;
        std::string styles;
        std::string error;
    };
    // Faults in a cell's value are reported with the sheet and cell. A table without a name, a bad
    // repeat count and an incomplete style carry no position. In the C2 case the repeated b fills
    // A2 and B2, which puts the bad number in column C.
    const Case cases[] = {
        {"<table:table>" + row(text("a")) + "</table:table>", "",
         "A table of the workbook has no name"},
        {table("T", row("<table:table-cell office:value-type=\"float\"/>")), "",
         "Sheet 'T', cell A1: A cell lacks its office:value attribute"},
        {table("T", row("<table:table-cell office:value-type=\"float\" office:value=\"x\"/>")), "",
         "Sheet 'T', cell A1: Invalid number 'x' in a cell"},
        // Repeated cells count as the columns they fill; the last row of a sheet too.
        {table("T", row(text("a")) +
                        row("<table:table-cell table:number-columns-repeated=\"2\" "
                            "office:value-type=\"string\"><text:p>b</text:p></table:table-cell>"
                            "<table:table-cell office:value-type=\"float\" office:value=\"x\"/>")),
         "", "Sheet 'T', cell C2: Invalid number 'x' in a cell"},
        {table("T", row(text("a"), " table:number-rows-repeated=\"two\"")), "",
         "Invalid repeat count 'two' in table:number-rows-repeated"},
        {table("T", row(text("a"))), "<style:style style:name=\"x\"/>",
         "A cell style lacks its name or family"},
        {table("T", row("<table:table-cell office:value-type=\"date\" "
                        "office:date-value=\"15.01.2024\"/>")),
         "", "Sheet 'T', cell A1: Invalid date value '15.01.2024'"},
    };
    for (const auto& c : cases) {
        try {
            readOds(c.body, c.styles);
            // Records the missing error without leaving the loop, so the remaining cases still
            // run.
            ADD_FAILURE() << c.error;
        } catch (const SpreadsheetException& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
}

TEST(OdsTables, NamesAreTrimmedAndOrderKept) {
    sheet_test::TempDir dir;
    const auto file = dir / "t.ods";
    // Trimming makes the first and third tables share the name Second, so three tables become two
    // entries. The third supplies the rows, and the first keeps its place ahead of First.
    sheet_test::writeOds(file, table(" Second ", row(text("2"))) + table("First", "") +
                                   table(" Second ", row(text("again"))));
    const auto texts = sheet_test::readTexts(file);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].first, "Second");
    EXPECT_EQ(texts[0].second, (Rows{{"again"}}));  // a later table of a name replaces it in place
    EXPECT_EQ(texts[1].first, "First");
    // A table without rows is still listed, with nothing in it.
    EXPECT_TRUE(texts[1].second.empty());
}
