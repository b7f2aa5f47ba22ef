/*
 * Tests what happens to cells once they are decoded, mostly without any workbook file. Rows are
 * handed straight to Sheet to see how it escapes, trims, pads and crops them and builds its key
 * index, and single values go through the conversion to text. The last tests turn to Spreadsheet:
 * which file names it accepts, and that sheets already read survive a later read that fails.
 * Random inputs come from a fixed seed, so a failure can be repeated.
 */
#include <gtest/gtest.h>
#include <pkg_spreadsheet/cell_value.h>
#include <pkg_spreadsheet/sheet.h>
#include <pkg_spreadsheet/spreadsheet.h>

#include <cmath>
#include <random>

#include "../src/decode_text.h"
#include "test_support.h"

using namespace pkg_spreadsheet;
using Rows = std::vector<std::vector<std::string>>;

TEST(SheetNormalisation, CellsAreEscapedAndTrimmed) {
    struct Case {
        std::string in, out;
    };
    // Breaks and tabs are escaped before trimming, which is why x followed by a newline keeps its
    // &hrt;. A carriage return and newline count as one break where they meet: \r\r\n\n\t splits
    // into \r, \r\n, \n and \t. Only one leading soft hyphen is removed, after the trimming, so a
    // space behind it stays.
    const Case cases[] = {
        {"  a\r\nb\tc  ", "a&crlf;b&tab;c"},
        {"   ", ""},
        {"x\n", "x&hrt;"},
        {"a\rb", "a&srt;b"},
        {"\r\r\n\n\t", "&srt;&crlf;&hrt;&tab;"},
        {"\xC2\xAD\xC2\xADword", "\xC2\xADword"},  // one soft hyphen goes
        {"\xC2\xAD word", " word"},                // and the rest is not trimmed again
        {"\xEF\xBB\xBF"
         "bom\xC2\xA0",
         "bom"},                                   // byte-order mark and no-break space
        {"\xE3\x80\x80wide\xE2\x80\x83", "wide"},  // ideographic and em space
        {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const auto& c : cases) {
        // The second cell keeps the tested one from being a trailing blank.
        Sheet sheet(Rows{{c.in, "k"}});
        EXPECT_EQ(sheet.data[0][0], c.out) << c.in;
    }
}

TEST(SheetNormalisation, RowsArePaddedWithEmptyTextsAndDefaultStyles) {
    const Style red("left", "FF000000", "FFFF0000", false, false);
    // A style is given for the first cell only. The style grid must still grow to the full three
    // by three, with the default in the other eight places.
    Sheet sheet(Rows{{"a", "b", "c"}, {"d"}, {"e", "f"}}, {{red}});
    ASSERT_EQ(sheet.data, (Rows{{"a", "b", "c"}, {"d", "", ""}, {"e", "f", ""}}));
    ASSERT_EQ(sheet.style.size(), 3u);
    for (const auto& row : sheet.style) ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(sheet.style[0][0], red);
    EXPECT_EQ(sheet.style[0][1], Style::defaultStyle());
    EXPECT_EQ(sheet.style[2][2], Style::defaultStyle());
}

TEST(SheetNormalisation, TrailingEmptyColumnsAndRowsAreDropped) {
    struct Case {
        const char* what;
        Rows in, out;
    };
    // Emptiness is judged after trimming, so a plain or no-break space counts as empty. In the
    // first case column three and the last two rows go, but column two stays because of the c in
    // it, leaving an empty text beside a. A sheet that is empty throughout keeps its shape instead
    // of shrinking to nothing.
    const Case cases[] = {
        {"trailing",
         {{"a", "", " "}, {"b", "c", ""}, {"", " ", ""}, {"\xC2\xA0", "", ""}},
         {{"a", ""}, {"b", "c"}}},
        {"all empty kept", {{"", " "}, {"", ""}}, {{"", ""}, {"", ""}}},
        {"no rows", {}, {}},
        {"empty first row", {{}, {}}, {{}, {}}},
        {"inner gaps kept",
         {{"", "", "x"}, {"", "", ""}, {"y", "", ""}},
         {{"", "", "x"}, {"", "", ""}, {"y", "", ""}}},
    };
    for (const auto& c : cases) {
        Sheet sheet(c.in);
        EXPECT_EQ(sheet.data, c.out) << c.what;
        EXPECT_EQ(sheet.style.size(), c.out.size()) << c.what;
        for (size_t r = 0; r < sheet.style.size(); ++r) {
            // Style and data are addressed by the same row and column, so cropping has to cut both
            // alike.
            EXPECT_EQ(sheet.style[r].size(), sheet.data[r].size()) << c.what;
        }
    }
}

TEST(SheetNormalisation, IndexMapsKeysToTheirLastPosition) {
    // Row keys come from the first column and column keys from the first row. Key 7 stands in rows
    // 1 and 3 and id in columns 0 and 2, and the later position wins each time. The z is in
    // neither place, so it is no key.
    Sheet sheet(Rows{{"id", "name", "id"}, {"7", "a", ""}, {"8", "b", ""}, {"7", "c", "z"}});
    EXPECT_EQ(sheet.index.rowKeys.at("7"), 3);
    EXPECT_EQ(sheet.index.rowKeys.at("8"), 2);
    EXPECT_EQ(sheet.index.rowKeys.at("id"), 0);
    EXPECT_EQ(sheet.index.columnKeys.at("name"), 1);
    EXPECT_EQ(sheet.index.columnKeys.at("id"), 2);
    EXPECT_THROW(sheet.index.rowKeys.at("9"), std::out_of_range);
    EXPECT_EQ(sheet.index.columnKeys.count("z"), 0u);

    // Many keys, some seen again, some empty; a copy keeps its own index.
    Rows rows;
    // Every seventh row has an empty key, and the others start again at key 0 from row 3000, so
    // most keys could occur twice.
    for (int r = 0; r < 5000; ++r)
        rows.push_back({r % 7 == 0 ? "" : "key " + std::to_string(r % 3000), "v"});
    const Sheet big(rows);
    const Sheet copied = big;
    // 4998 = 7 * 714 is the last multiple of seven below 5000. The lookups go through the copy, to
    // show that its index is complete.
    EXPECT_EQ(copied.index.rowKeys.at(""), 4998);
    for (int k = 1; k < 3000; ++k) {
        int last = -1;
        // Works out the expected position by trying rows k and k + 3000. For key 3, row 3003 is
        // blank and 3 remains; for key 7, row 7 is blank and 3007 counts; key 2002 would need row
        // 5002, so it does not occur at all.
        for (int r = k; r < 5000; r += 3000)
            if (r % 7 != 0) last = r;
        const std::string key = "key " + std::to_string(k);
        if (last < 0) {
            EXPECT_EQ(copied.index.rowKeys.count(key), 0u) << key;
        } else {
            EXPECT_EQ(copied.index.rowKeys.at(key), last) << key;
        }
    }

    // Grown one key at a time, then emptied.
    KeyPositions grown;
    for (int k = 0; k < 1000; ++k) grown.set(std::to_string(k), k);
    for (int k = 0; k < 1000; k += 37) EXPECT_EQ(grown.at(std::to_string(k)), k);
    EXPECT_EQ(grown.size(), 1000u);
    // After clearing, an old key must not be found, and setting it again must store the new
    // position.
    grown.clear();
    EXPECT_EQ(grown.find("5"), nullptr);
    grown.set("5", 1);
    EXPECT_EQ(grown.at("5"), 1);
}

TEST(SheetAccess, RowsCountsAndText) {
    Sheet sheet(Rows{{"a", "b"}, {"c"}});
    EXPECT_EQ(sheet.getColumnCount(), 2u);
    EXPECT_EQ(sheet.getRow(1), (std::vector<std::string>{"c", ""}));
    // A negative index gives a blank row of the sheet's width, while an index past the end throws.
    EXPECT_EQ(sheet.getRow(-1), (std::vector<std::string>{"", ""}));
    EXPECT_THROW(sheet.getRow(2), std::out_of_range);
    EXPECT_EQ(sheet.toString(), "a\tb\nc\t\n");
    sheet.data[0][0] = "changed";  // the owner may edit; the copy from getRow is its own
    EXPECT_EQ(sheet.getRow(0)[0], "changed");
    EXPECT_TRUE(Sheet::zero()->isEmpty());
    EXPECT_EQ(Sheet::zero()->getColumnCount(), 0u);
    EXPECT_EQ(Style::defaultStyle().toString(),
              "Style(align=left, fontColor=FF000000, backgroundColor=FFFFFFFF, bold=false, "
              "italic=false)");
    // The default look, however made, is one value; another colour is kept apart.
    const Style spelled("left", "FF000000", "FFFFFFFF", false, false);
    const Style red("left", "FF000000", "FFFF0000", false, false);
    EXPECT_EQ(spelled, Style::defaultStyle());
    EXPECT_EQ(Style(), spelled);
    EXPECT_FALSE(red == spelled);
    EXPECT_EQ(Style(red).backgroundColor(), "FFFF0000");
    EXPECT_EQ(spelled.fontColor(), "FF000000");
}

TEST(CellText, DecodedValuesBecomeTexts) {
    struct Case {
        CellValue value;
        std::string text;
    };
    // A whole double keeps its .0, so 12.0 and the integer 12 differ as texts. Plain notation is
    // used from 0.000001 up to below 1e21, and an exponent outside that range. Other doubles show
    // the shortest digits that read back as the same value, hence the long text for 0.1 + 0.2.
    // Negative zero keeps its sign.
    const Case cases[] = {
        {std::monostate{}, ""}, {std::string("t"), "t"},
        {int64_t{12}, "12"},    {int64_t{-5}, "-5"},
        {12.0, "12.0"},         {0.5, "0.5"},
        {0.0, "0.0"},           {-0.0, "-0.0"},
        {3.25, "3.25"},         {0.1 + 0.2, "0.30000000000000004"},
        {1e-6, "0.000001"},     {1.5e-7, "1.5e-7"},
        {1e21, "1e+21"},        {123456789012345680000.0, "123456789012345680000.0"},
        {-2.5e-10, "-2.5e-10"}, {std::nan(""), "NaN"},
        {HUGE_VAL, "Infinity"}, {-HUGE_VAL, "-Infinity"},
        {true, "true"},         {false, "false"},
    };
    for (const auto& c : cases) EXPECT_EQ(cellValueToText(c.value), c.text) << c.text;
}

TEST(CellText, NumbersKeptAsWrittenShowAsTheirValue) {
    // A number text taken over as it is must be exactly the text of its value.
    const auto shown = [](const std::string& text) {
        // The long way round: the text is parsed to a value and the value written out again.
        // showsAsWritten may accept a text only if this gives the same text back.
        return cellValueToText(detail::parseNumber(text, "a cell"));
    };
    for (const char* text : {"0", "7", "-5", "999999999999999999", "1.5", "-0.25", "0.1",
                             "0.000001", "-0.000001", "123456789012345", "12345678901234.5",
                             "0.123456789012345", "100.05"}) {
        EXPECT_TRUE(detail::showsAsWritten(text)) << text;
        EXPECT_EQ(shown(text), text);
    }
    // Refusing a text does not mean that it would change: 0.30000000000000004 is exactly how its
    // value is shown, as the test above has it. Others would change, such as 1.50, which has a
    // zero too many. 9999999999999999999 lies beyond the largest int64_t.
    for (const char* text : {"", "-", "-0", "007", "+5", " 5", "1.50", "1.", ".5", "1e5",
                             "0.0000001", "1234567890123456.5", "0.30000000000000004",
                             "9999999999999999999", "1.2.3", "NaN", "-0.0", "0.0"}) {
        EXPECT_FALSE(detail::showsAsWritten(text)) << text;
    }
    std::mt19937 random(7);
    const auto digits = [&random](int most) {
        // The length may be zero, so texts such as a lone minus sign or one ending in a point come
        // up as well.
        std::string out(std::uniform_int_distribution<int>(0, most)(random), '0');
        for (char& c : out) c = static_cast<char>('0' + random() % 10);
        return out;
    };
    for (int i = 0; i < 200000; ++i) {
        std::string text = random() % 2 ? "-" : "";
        text += random() % 3 ? digits(20) : "0";
        // The run of up to seven zeros after the point aims at small fractions, around the limit
        // where the shown form changes to an exponent.
        if (random() % 4) text += "." + (random() % 2 ? std::string(random() % 8, '0') : "") + digits(18);
        // Only acceptance is checked here, because a wrongly accepted text would show a cell
        // differently from its value. Refused texts are passed over.
        if (detail::showsAsWritten(text)) {
            ASSERT_EQ(shown(text), text);
        }
    }
}

TEST(SpreadsheetFile, ExtensionDecidesWhetherTheFileIsAccepted) {
    struct Case {
        std::string name;
        std::string error;  // empty: accepted
    };
    // The extension is matched without regard to case, but the message quotes it as written. Only
    // the file name counts, so the dot in dir.d is not taken for one, and a name without an
    // extension is reported as a bare dot.
    const Case cases[] = {
        {"Stores.XLSX", ""},
        {"a.xlsm", ""},
        {"a.ods", ""},
        {"a.csv", ""},
        {"a.TSV", ""},
        {"stores.xls", "Unhandled format '.xls'."},
        {"stores", "Unhandled format '.'."},
        {"dir.d/file.Txt", "Unhandled format '.Txt'."},
    };
    for (const auto& c : cases) {
        try {
            // None of these files is created: the constructor judges the name alone, and an
            // accepted workbook is empty until it is read.
            Spreadsheet spreadsheet(c.name);
            EXPECT_TRUE(c.error.empty()) << c.name;
            EXPECT_TRUE(spreadsheet.isEmpty());
        } catch (const SpreadsheetException& e) {
            EXPECT_EQ(std::string(e.what()), c.error) << c.name;
        }
    }
    EXPECT_EQ(Spreadsheet::getSupportedFileExtensions(),
              (std::vector<std::string>{"xlsx", "xlsm", "ods", "csv", "tsv"}));
}

TEST(SpreadsheetFile, UnsupportedArchivesAndFailedReadsKeepEarlierSheets) {
    sheet_test::TempDir dir;
    const auto file = dir / "book.xlsx";
    sheet_test::writeXlsx(
        file,
        {.sheets = {
             {"One", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>v</t></is></c></row>"}}});
    // This one object is kept while the file under it is rewritten, so each further readSync meets
    // new contents with sheet One already loaded.
    Spreadsheet spreadsheet(file);
    spreadsheet.readSync();
    ASSERT_EQ(spreadsheet.getSheets(), (std::vector<std::string>{"One"}));

    struct Case {
        std::vector<sheet_test::ZipEntry> entries;
        const char* error;
    };
    // A part with a familiar name is not enough: the second archive has xl/workbook.xml, but its
    // mimetype entry says otherwise. The third is an OpenDocument file, though a text document and
    // not a spreadsheet.
    const Case cases[] = {
        {{{"readme.txt", "not a workbook"}}, "Spreadsheet format unsupported"},
        {{{"mimetype", "application/zip"}, {"xl/workbook.xml", "<workbook/>"}},
         "Spreadsheet format unsupported"},
        {{{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", "<x/>"}},
         "Spreadsheet format unsupported"},
    };
    for (const auto& c : cases) {
        sheet_test::writeZip(file, c.entries);
        try {
            spreadsheet.readSync();
            ADD_FAILURE() << "read succeeded";
        } catch (const UnsupportedFormatException& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
        // The failed read must leave the earlier result whole, neither emptied nor partly
        // replaced.
        EXPECT_EQ(spreadsheet.getSheets(), (std::vector<std::string>{"One"}));
    }
    sheet_test::writeFile(file, "plain text, no zip");
    EXPECT_THROW(spreadsheet.readSync(), SpreadsheetException);
    EXPECT_EQ(spreadsheet.getFirstSheet()->data, (Rows{{"v"}}));

    // A missing file is noticed only by the read, so constructing the object succeeds.
    Spreadsheet missing(dir / "missing.ods");
    EXPECT_THROW(missing.readSync(), SpreadsheetException);
    EXPECT_TRUE(missing.isEmpty());
}

TEST(SpreadsheetFile, WorkbookWithoutSheets) {
    sheet_test::TempDir dir;
    const auto file = dir / "empty.xlsx";
    sheet_test::writeXlsx(file, {});
    Spreadsheet spreadsheet(file);
    spreadsheet.read();
    EXPECT_TRUE(spreadsheet.getSheets().empty());
    EXPECT_TRUE(spreadsheet.isEmpty());
    EXPECT_EQ(spreadsheet.getFirstSheet(), Sheet::zero());
    EXPECT_TRUE(spreadsheet.getSheet("Any")->isEmpty());
    // These compare pointers, not contents. With no sheets getFirstSheet hands out the shared
    // empty sheet, while asking for an unknown name gives a separate one, so a change to that one
    // leaves the shared sheet alone.
    EXPECT_NE(spreadsheet.getSheet("Any"), Sheet::zero());
}
