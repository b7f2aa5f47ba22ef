/*
 * Checks how XLSX worksheets turn into texts and styles, and which messages broken ones give. Most
 * tests write raw row XML into a one-sheet package in a temporary folder, read it back through the
 * library and compare whole tables, so padding and dropped cells count as much as the values. The
 * style tests keep the Spreadsheet object instead, because they look at the style grid beside the
 * data. The last tests feed the same rows to both reading paths, the direct scan and the document
 * tree, and expect equal results.
 */
#include <gtest/gtest.h>
#include <pkg_spreadsheet/spreadsheet.h>
#include <pkg_spreadsheet/spreadsheet_decoder.h>

#include <cstdlib>

#include "test_support.h"

using namespace pkg_spreadsheet;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// The text is not escaped, so callers can pass entities or a raw invalid byte such as \xff.
std::string inl(const std::string& ref, const std::string& text) {
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// A styles part: cell formats with the given number formats and fills.
std::string stylesPart(const std::string& numFmts, const std::string& fills, const std::string& xfs,
                       bool cellStyleXfs = true) {
    // numFmts must bring its own enclosing element, while fills and xfs get theirs here. A cell's
    // s attribute counts the xf entries of cellXfs from 0.
    return "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
           numFmts + "<fills>" + fills + "</fills>" +
           (cellStyleXfs ? "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\"/></cellStyleXfs>" : "") +
           "<cellXfs>" + xfs + "</cellXfs></styleSheet>";
}

// The texts are copied out before the folder is removed, and the folder goes even when the read
// throws.
Rows readSheet(const sheet_test::XlsxParts& parts) {
    sheet_test::TempDir dir;
    const auto file = dir / "t.xlsx";
    sheet_test::writeXlsx(file, parts);
    return sheet_test::readTexts(file).at(0).second;
}

// Other exception types pass through and fail the test. A read that succeeds gives "no error",
// which shows up plainly in the failed comparison.
std::string readError(const sheet_test::XlsxParts& parts) {
    try {
        readSheet(parts);
    } catch (const SpreadsheetException& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

// Rows are expected to share one width, that of the last column with text, and to end at the last
// row with text. A "b" in B5 after an "a" in A2 thus gives five rows of two cells, with rows 1, 3
// and 4 empty.
TEST(XlsxLayout, RowsAndCellsArePlacedByReference) {
    struct Case {
        const char* what;
        std::string sheetData;
        Rows rows;
    };
    // Column letters count in base 26 from A = 1, so AB is 1 * 26 + 2 = 28 and the "x" stands
    // behind 27 empty cells. A cell or row without a reference takes the place after the one
    // before it.
    const Case cases[] = {
        {"row gap",
         "<row r=\"2\">" + inl("A2", "a") + "</row><row r=\"5\">" + inl("B5", "b") + "</row>",
         {{"", ""}, {"a", ""}, {"", ""}, {"", ""}, {"", "b"}}},
        {"empty row element counts once",
         "<row r=\"1\">" + inl("A1", "a") + "</row><row r=\"7\" s=\"1\"/><row r=\"9\">" +
             inl("A9", "b") + "</row>",
         {{"a"}, {""}, {""}, {""}, {""}, {""}, {""}, {""}, {"b"}}},
        {"first cell C3",
         "<row r=\"3\">" + inl("C3", "c") + "</row>",
         {{"", "", ""}, {"", "", ""}, {"", "", "c"}}},
        {"empty c adds nothing",
         "<row r=\"1\"><c r=\"B1\"/>" + inl("D1", "d") + "</row>",
         {{"", "", "", "d"}}},
        {"two letters",
         "<row r=\"1\">" + inl("AB1", "x") + "</row>",
         {{"", "", "", "", "", "", "", "", "", "", "", "", "", "",
           "", "", "", "", "", "", "", "", "", "", "", "", "", "x"}}},
        {"lower case reference", "<row r=\"1\">" + inl("b1", "x") + "</row>", {{"", "x"}}},
        {"cell without r follows",
         "<row r=\"1\">" + inl("B1", "b") + "<c t=\"inlineStr\"><is><t>c</t></is></c></row>",
         {{"", "b", "c"}}},
        {"row without r follows",
         "<row r=\"2\">" + inl("A2", "a") + "</row><row>" + inl("A3", "b") + "</row>",
         {{""}, {"a"}, {"b"}}},
        {"trailing empties vanish",
         "<row r=\"1\">" + inl("A1", "a") +
             "<c r=\"C1\" t=\"inlineStr\"><is><t></t></is></c></row><row r=\"4\"><c r=\"A4\" "
             "s=\"0\"/></row>",
         {{"a"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readSheet({.sheets = {{"S", c.sheetData}}}), c.rows) << c.what;
    }
}

TEST(XlsxValues, TypesAndNumberFormats) {
    // The s values below index the nine xf entries: 1, 2 and 8 use the built-in formats 14, 20 and
    // 22, which need no numFmt element, and 3 to 7 use the custom formats 164 to 168 in order.
    const std::string styles = stylesPart(
        "<numFmts><numFmt numFmtId=\"164\" formatCode=\"0.0\"/><numFmt numFmtId=\"165\" "
        "formatCode=\"dd/mm/yyyy\"/><numFmt numFmtId=\"166\" formatCode=\"hh:mm:ss\"/>"
        "<numFmt numFmtId=\"167\" formatCode=\"#,##0.00\"/><numFmt numFmtId=\"168\" "
        "formatCode=\"@\"/></numFmts>",
        "<fill><patternFill patternType=\"none\"/></fill>",
        "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"20\"/><xf numFmtId=\"164\"/>"
        "<xf numFmtId=\"165\"/><xf numFmtId=\"166\"/><xf numFmtId=\"167\"/><xf numFmtId=\"168\"/>"
        "<xf numFmtId=\"22\"/>");
    // The text is pasted right after r="A1", so it starts with further attributes or with the
    // closing bracket of the tag, and it may close the cell and open another one.
    struct Case {
        std::string cell;  // attributes and body of a cell in A1
        std::string text;
    };
    // Date serials count days from 1899-12-30, so 1 is 1899-12-31 and the fraction .75 is 18:00.
    // Time formats keep the fraction alone: 1.25 gives 06:00:00. The 15-digit 0.395833333333333 is
    // a hair under 34200 seconds, so cutting off instead of rounding would give 09:29:59. Number
    // formats such as 0.0 do not alter the text.
    const Case cases[] = {
        {"><v>12</v>", "12"},
        {"><v>12.0</v>", "12.0"},
        {"><v>-3.5E-3</v>", "-0.0035"},
        {" s=\"0\"><v>7</v>", "7"},
        {" t=\"b\"><v>1</v>", "true"},
        {" t=\"b\"><v>0</v>", "false"},
        {" t=\"b\"><v>true</v>", "false"},
        {" t=\"e\"><v>#DIV/0!</v>", "#DIV/0!"},
        {" t=\"str\"><f>A2</f><v>calc</v>", "calc"},
        {" s=\"1\"><v>45306</v>", "2024-01-15T00:00:00.000"},
        {" s=\"1\"><v>45488</v>", "2024-07-15T00:00:00.000"},
        {" s=\"1\"><v>45306.75</v>", "2024-01-15T18:00:00.000"},
        {" s=\"1\"><v>1</v>", "1899-12-31T00:00:00.000"},
        {" s=\"8\"><v>45306.5</v>", "2024-01-15T12:00:00.000"},
        {" s=\"2\"><v>0.5</v>", "12:00:00"},
        {" s=\"2\"><v>1.25</v>", "06:00:00"},
        {" s=\"2\"><v>0.395833333333333</v>", "09:30:00"},  // 15 digits, as workbooks store it
        {" s=\"3\"><v>3</v>", "3"},
        {" s=\"3\"><v>3.25</v>", "3.25"},
        {" s=\"4\"><v>45306</v>", "2024-01-15T00:00:00.000"},
        {" s=\"5\"><v>0.75</v>", "18:00:00"},
        {" s=\"6\"><v>1234.5</v>", "1234.5"},
        {" s=\"7\"><v>00123</v>", "00123"},
        {"><f>SUM(B1:B2)</f></c><c r=\"B1\"><v>1</v>", "\t1"},  // no cached value: empty
    };
    for (const auto& c : cases) {
        const auto rows =
            readSheet({.sheets = {{"S", "<row r=\"1\"><c r=\"A1\"" + c.cell + "</c></row>"}},
                       .styles = styles});
        // Joining with tabs makes cell borders visible: "\t1" is an empty A1 followed by a 1 in
        // B1.
        std::string joined;
        for (size_t i = 0; i < rows.at(0).size(); ++i) joined += (i ? "\t" : "") + rows[0][i];
        EXPECT_EQ(joined, c.text) << c.cell;
    }
}

TEST(XlsxValues, DatesDoNotDependOnTheLocalTimeZone) {
    // A zone with summer time once shifted summer dates by an hour.
    const char* old = std::getenv("TZ");
    // The value is copied because a later setenv may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    setenv("TZ", "Europe/Amsterdam", 1);
    // The C library takes over a changed TZ reliably only after tzset, both here and when the old
    // value is put back.
    tzset();
    const auto rows =
        readSheet({.sheets = {{"S", "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>45488</v></c></row>"}},
                   .styles = stylesPart("", "", "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>")});
    if (old) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    // Serial 45488 falls in summer time, 182 days after the 45306 of the table above, and must
    // still read as midnight.
    EXPECT_EQ(rows, (Rows{{"2024-07-15T00:00:00.000"}}));
}

TEST(XlsxValues, SharedAndInlineStrings) {
    // The runs of a shared string are joined, so entry 1 becomes "one two three", while an inline
    // string keeps its first run only, as C1 shows. The carriage return and line feed pair becomes
    // a single &hrt; mark.
    const std::string sst =
        "<sst><si><t>plain</t></si><si><r><t>one </t></r><r><t xml:space=\"preserve\">two </t>"
        "</r><r><t>three</t></r></si><si><t>line&#13;&#10;break</t></si></sst>";
    const std::string rows =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
        "<c r=\"C1\" t=\"inlineStr\"><is><r><t>first</t></r><r><t>second</t></r></is></c>"
        "<c r=\"D1\" t=\"s\"><v>2</v></c></row>";
    EXPECT_EQ(readSheet({.sheets = {{"S", rows}}, .sharedStrings = sst}),
              (Rows{{"plain", "one two three", "first", "line&hrt;break"}}));
    // Targets may be absolute paths from the package root.
    EXPECT_EQ(readSheet({.sheets = {{"S", rows}},
                         .sharedStrings = sst,
                         .sharedStringsTarget = "/xl/strings/shared.xml"}),
              (Rows{{"plain", "one two three", "first", "line&hrt;break"}}));
}

// Ten cells in one row walk through the ways a fill can resolve: A1 to H1 take the eight formats
// in order, I1 names a format that does not exist and J1 names none.
TEST(XlsxStyles, BackgroundsComeFromPatternFills) {
    sheet_test::TempDir dir;
    const auto file = dir / "styles.xlsx";
    const std::string styles = stylesPart(
        "",
        "<fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill>"
        "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFF0000\"/><bgColor "
        "indexed=\"64\"/></patternFill></fill>"
        "<fill><patternFill patternType=\"solid\"><bgColor rgb=\"FF00FF00\"/></patternFill></fill>"
        "<fill><patternFill patternType=\"solid\"><bgColor indexed=\"2\"/></patternFill></fill>"
        "<fill><patternFill> </patternFill></fill>",
        "<xf fillId=\"0\"/><xf fillId=\"1\"/><xf fillId=\"2\"/><xf fillId=\"3\"/><xf fillId=\"4\"/>"
        "<xf fillId=\"5\"/><xf fillId=\"22\"/><xf fillId=\"70\"/>");
    std::string row = "<row r=\"1\">";
    for (int i = 0; i < 8; ++i) {
        const std::string ref(1, static_cast<char>('A' + i));
        row += "<c r=\"" + ref + "1\" s=\"" + std::to_string(i) +
               "\" t=\"inlineStr\"><is><t>x</t></is></c>";
    }
    row += "<c r=\"I1\" s=\"99\" t=\"inlineStr\"><is><t>x</t></is></c>";
    row += "<c r=\"J1\" t=\"inlineStr\"><is><t>x</t></is></c></row>";
    // The styles part named by an absolute target resolves like a worksheet's.
    sheet_test::writeXlsx(
        file, {.sheets = {{"S", row}}, .styles = styles, .stylesTarget = "/xl/styles.xml"});
    // The style grid is needed here, so the test reads the workbook itself instead of going
    // through readSheet.
    Spreadsheet spreadsheet(file);
    spreadsheet.readSync();
    const auto sheet = spreadsheet.getFirstSheet();
    // Entries stand in column order. Fill ids past the end of the fill list are looked up in the
    // colour palette, and what is found in neither place falls back to FFFFFFFF.
    const std::vector<std::string> expected = {
        "FFFFFFFF",  // "none"
        "gray125",   // a fill without children gives its pattern type
        "FFFFFFFF",  // indexed 64 lies beyond the palette: the whole number "64" is dropped
        "FF00FF00", "FFFF0000",
        "FFFFFF00",  // the white-space fill is a child node and adds no entry, so position
                     // 5 lies past the fill list and takes palette entry 5
        "FFC0C0C0",  // past the fills: palette entry 22
        "FFFFFFFF",  // past fills and palette
        "FFFFFFFF",  // unknown format: no style
        "FFFFFFFF",  // no s: default
    };
    // This stops the test on a wrong width, since the loop below indexes the row without a bounds
    // check.
    ASSERT_EQ(sheet->style.at(0).size(), 10u);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sheet->style[0][i].backgroundColor(), expected[i]) << i;
        // The styles part has no fonts element, so the font colour stays at its default in all ten
        // cells.
        EXPECT_EQ(sheet->style[0][i].fontColor(), "FF000000");
    }
}

// Format 0 points to a green fill, yet A1 must get the default style because cellStyleXfs is left
// out. The cell values are read as usual.
TEST(XlsxStyles, NoCellStyleXfsMeansNoStyles) {
    sheet_test::TempDir dir;
    const auto file = dir / "nostyles.xlsx";
    const std::string styles = stylesPart(
        "",
        "<fill><patternFill patternType=\"solid\"><bgColor rgb=\"FF00FF00\"/></patternFill></fill>",
        "<xf fillId=\"0\"/>", false);
    sheet_test::writeXlsx(file, {.sheets = {{"S",
                                             "<row r=\"1\"><c r=\"A1\" s=\"0\"><v>1</v></c>"
                                             "<c r=\"B1\"><v>2</v></c></row>"}},
                                 .styles = styles});
    Spreadsheet spreadsheet(file);
    spreadsheet.readSync();
    EXPECT_EQ(spreadsheet.getFirstSheet()->data, (Rows{{"1", "2"}}));
    EXPECT_EQ(spreadsheet.getFirstSheet()->style[0][0], Style::defaultStyle());
}

// One bad cell or part makes the read throw, so no partial table comes back. Messages are compared
// in full, including sheet and cell, because they are what a user has to find the spot with.
TEST(XlsxErrors, MalformedPartsFailTheWholeRead) {
    struct Case {
        const char* what;
        sheet_test::XlsxParts parts;
        std::string error;
    };
    // The limits are tested one step outside: row 1048577 of 1048576, and column XFE, which is 24
    // * 676 + 6 * 26 + 5 = 16385 of 16384. The cell without a reference follows A4, so its error
    // must name the computed position B4.
    const Case cases[] = {
        {"shared string without part",
         {.sheets = {{"S", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"}}},
         "Sheet 'S', cell A1: Shared string 0 does not exist"},
        {"date typed cell",
         {.sheets = {{"S", "<row r=\"1\"><c r=\"A1\" t=\"d\"><v>2024-01-15</v></c></row>"}}},
         "Sheet 'S', cell A1: Invalid number '2024-01-15' in a cell"},
        {"bad reference",
         {.sheets = {{"S", "<row r=\"1\"><c r=\"A\"><v>1</v></c></row>"}}},
         "Sheet 'S', cell A: Invalid cell reference 'A'"},
        {"row beyond the sheet",
         {.sheets = {{"S", "<row r=\"1048577\"><c r=\"A1048577\"><v>1</v></c></row>"}}},
         "Row number 1048577 is outside the sheet (1 to 1048576)"},
        {"column beyond the sheet",
         {.sheets = {{"S", "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"}}},
         "Sheet 'S', cell XFE1: A cell lies beyond column 16384 of the sheet"},
        {"styles without cellXfs",
         {.sheets = {{"S", ""}}, .styles = "<styleSheet/>"},
         "The styles part 'xl/styles.xml' has no cellXfs"},
        {"number without reference",
         {.sheets = {{"Stores", "<row r=\"4\"><c r=\"A4\"><v>1</v></c><c><v>x1</v></c></row>"}}},
         "Sheet 'Stores', cell B4: Invalid number 'x1' in a cell"},
        {"not XML", {.sheets = {{"S", "<row"}}}, ""},
        {"bad UTF-8",
         {.sheets = {{"S", "<row r=\"1\">" + inl("A1", "\xff") + "</row>"}}},
         "'xl/worksheets/sheet1.xml' is not valid UTF-8"},
    };
    for (const auto& c : cases) {
        const std::string error = readError(c.parts);
        // An empty expected text stands for an XML syntax error, where a fixed phrase is looked
        // for instead of the whole message.
        if (c.error.empty()) {
            EXPECT_NE(error.find("is not well-formed XML"), std::string::npos)
                << c.what << ": " << error;
        } else {
            EXPECT_EQ(error, c.error) << c.what;
        }
    }
}

TEST(XlsxRows, DirectScanAndDocumentTreeAgree) {
    // Rows are normally read straight from the text; a comment anywhere in the part sends
    // it through the full XML parser instead. Both must read the same.
    const std::string rows =
        "<row r='1' spans='1:4'>"
        "<c r='A1' t='inlineStr'><is><r><rPr><b/></rPr><t>bold</t></r><r><t> rest</t></r></is></c>"
        "<c  r = \"B1\"  t=\"str\" ><f>CONCAT(\"a\",\"b\")</f><v>a&amp;b &lt;&gt; "
        "&#65;&#x42;&quot;&apos;</v></c>"
        "<c r='C1' t='inlineStr'><is><t xml:space='preserve'>  two\r\nlines&#13;&#10;x "
        "</t></is></c>"
        "<c r='D1' t='str'><v/></c>"
        "</row>"
        "<row r='2'/>"
        "<row r='3' ht='20' customHeight='1'><c r='A3' s='0'/><c r='B3'>\n<v>7</v>\n</c>"
        "<extLst><ext uri='x'><c r='C3'><v>99</v></c></ext></extLst></row>\n";
    // An inline string gives its first run only; the empty D1 goes with the trailing column.
    const Rows expected = {
        {"bold", "a&b <> AB\"'", "two&hrt;lines&hrt;x"}, {"", "", ""}, {"", "7", ""}};
    // One format is enough, since A3 refers to s='0' and no other cell names a style.
    const std::string styles = stylesPart("", "", "<xf numFmtId=\"0\"/>");
    // The C3 with 99 sits inside extLst and is not a cell of the row, so the third column of row 3
    // must stay empty. Quote style, spaces around the equals signs and line breaks between tags
    // must not matter either.
    EXPECT_EQ(readSheet({.sheets = {{"S", rows}}, .styles = styles}), expected);
    EXPECT_EQ(readSheet({.sheets = {{"S", "<!-- via the tree -->" + rows}}, .styles = styles}),
              expected);
    // A reference the scanner leaves alone, late in the sheet: the rows already read are
    // dropped and the whole sheet is read again, once.
    const std::string late =
        rows + "<row r='4'><c r='A4' t='inlineStr'><is><t>&nbsp;</t></is></c></row>";
    // The extra row is padded to three columns like the others. XML does not define &nbsp; by
    // itself, and the expected text keeps it as written.
    Rows withLate = expected;
    withLate.push_back({"&nbsp;", "", ""});
    EXPECT_EQ(readSheet({.sheets = {{"S", late}}, .styles = styles}), withLate);
}

TEST(XlsxRows, MalformedRowsFailEitherWay) {
    // The cell is never closed. The empty prefix leaves the rows to the direct scan and the
    // comment forces the tree, and both have to report the same kind of error.
    for (const std::string prefix : {"", "<!-- tree -->"}) {
        const std::string error =
            readError({.sheets = {{"S", prefix + "<row r='1'><c r='A1'><v>1</v></row>"}}});
        EXPECT_NE(error.find("is not well-formed XML"), std::string::npos) << prefix << error;
    }
}
