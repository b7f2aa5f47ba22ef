/*
 * Checks how order input is read and where a project's files are found: identifiers are cleaned,
 * semicolon-separated order files become entries, and a project folder is derived from an order
 * file's path and then searched for its order files and workbook. The file tests write small
 * inputs into a temporary folder. One test also changes the working folder, which the whole
 * process shares.
 */
#include <gtest/gtest.h>

#include "models/order_entry.h"
#include "models/project_folder.h"
#include "services/csv_order_reader.h"
#include "vo/brima_preprocess_worker_parameters.h"
#include "temp_dir.h"

TEST(CleanIdentifier, CutsExtensionAndCopyTail) {
    // Outer spaces go first, then one .pdf in either case, then _copie with what follows it.
    // "ABC_Copie2.PDF" loses both tails and gives ABC, while "name.pdf.pdf" loses just the last
    // extension. An identifier that is nothing but the copy tail ends up empty.
    struct Case {
        const char* identifier;
        const char* clean;
    } cases[] = {
        {" X99_1.pdf ", "X99_1"},
        {"ABC_Copie2.PDF", "ABC"},
        {"X1_copie2", "X1"},
        {"_copie", ""},
        {"plain", "plain"},
        {"name.pdf.pdf", "name.pdf"},
    };
    for (const Case& c : cases) {
        OrderEntry entry{"1", c.identifier, OrderSource::promoStore};
        EXPECT_EQ(entry.cleanIdentifier(), c.clean) << c.identifier;
    }
    EXPECT_EQ((OrderEntry{"1", "X", OrderSource::modRes}).toString(), "OrderEntry(1, X, OrderSource.modRes)");
}

TEST(CsvOrderReader, ReadsLatin1LinesAfterTheHeader) {
    TempDir dir;
    // The rows mix CRLF, LF and a lone CR as line ends, and the last has none. Fields are trimmed
    // and a third column is ignored. Both 5678 rows lack an identifier and give no entry, but
    // ";Y1" is kept with an empty store, so three entries remain.
    const auto file = dir.write("orders.csv",
                                "store;id\r\n"
                                " 1234 ; X99_1.pdf ;extra\r\n"
                                "\n"
                                "5678\n"
                                "5678;\n"
                                ";Y1\r"
                                "99;Caf\xE9");
    const auto entries = CsvOrderReader::read(file, OrderSource::promoActcard);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].store, "1234");
    EXPECT_EQ(entries[0].identifier, "X99_1.pdf");
    EXPECT_EQ(entries[0].source, OrderSource::promoActcard);
    EXPECT_EQ(entries[1].store, "");
    EXPECT_EQ(entries[1].identifier, "Y1");
    // Byte E9 is é in Latin-1 and has to be converted, not copied through.
    EXPECT_EQ(entries[2].identifier, "Caf\u00e9");
}

// Lines with text that give no entry are counted; empty lines and rows of separators only
// (an empty spreadsheet row) are not.
TEST(CsvOrderReader, CountsSkippedLinesThatHoldText) {
    TempDir dir;
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t entries;
        std::size_t skipped;
    } cases[] = {
        {"saved with commas", "store,id\n1001,A_1.pdf\n1002,B_2.pdf\n1003,C_1.pdf\n", 0, 3},
        {"store only, with and without separator", "h\n5678\n5678;\n1;X\n", 1, 2},
        {"empty and separator-only rows", "h\n\n  \n;;\n ; ;\n1;X\n", 1, 0},
        {"header only", "a,b\n", 0, 0},
    };
    for (const Case& c : cases) {
        // Starting at 99 shows that the reader sets the count itself, even when it is zero or the
        // file is absent, and does not add to the caller's value.
        std::size_t skipped = 99;
        const auto entries = CsvOrderReader::read(dir.write("orders.csv", c.bytes), OrderSource::promoStore, skipped);
        EXPECT_EQ(entries.size(), c.entries) << c.what;
        EXPECT_EQ(skipped, c.skipped) << c.what;
    }
    std::size_t skipped = 99;
    EXPECT_TRUE(CsvOrderReader::read(dir / "absent.csv", OrderSource::promoStore, skipped).empty());
    EXPECT_EQ(skipped, 0u);
}

TEST(CsvOrderReader, MissingFileGivesNoLinesAndHeaderOnlyNone) {
    TempDir dir;
    EXPECT_TRUE(CsvOrderReader::read(dir / "absent.csv", OrderSource::promoStore).empty());
    EXPECT_TRUE(CsvOrderReader::read(dir.write("h.csv", "a;b\n"), OrderSource::promoStore).empty());
}

TEST(ProjectFolder, PathsValidityAndWorkbookChoice) {
    TempDir dir;
    const auto project = dir / "WK12";
    ProjectFolder folder(project);
    EXPECT_FALSE(folder.isValid());
    // Both spellings exist side by side, which needs a case-sensitive file system. Capitals sort
    // first in byte order, yet all_stores.csv is expected below, so taking the first name in that
    // order would fail.
    dir.write("WK12/runbestanden/all_stores.csv", "h\n");
    dir.write("WK12/runbestanden/All_Stores.csv", "h\n");
    EXPECT_FALSE(folder.isValid()) << "no artwork folder";
    std::filesystem::create_directories(project / "artwork");
    EXPECT_TRUE(folder.isValid());
    EXPECT_EQ(folder.orderNumber(), "WK12");
    EXPECT_EQ(folder.rapportDir().string(), project.string() + "/output/rapport");
    ASSERT_TRUE(folder.allStoresFile());
    EXPECT_EQ(folder.allStoresFile()->filename(), "all_stores.csv");
    EXPECT_FALSE(folder.modResFile());

    EXPECT_FALSE(folder.xlsxFile());
    dir.write("WK12/~$stores.xlsx");
    dir.write("WK12/.hidden.xlsx");
    dir.write("WK12/sub/inner.xlsx");
    EXPECT_FALSE(folder.xlsxFile()) << "lock, hidden and nested workbooks do not count";
    // The extension is matched in either case, and STORES.XLSX wins over zeta.xlsx although it was
    // written later.
    dir.write("WK12/zeta.xlsx");
    dir.write("WK12/STORES.XLSX");
    ASSERT_TRUE(folder.xlsxFile());
    EXPECT_EQ(folder.xlsxFile()->filename(), "STORES.XLSX");
}

TEST(ProjectFolder, RelativeStoreFilesStayRelativeToTheWorkingFolder) {
    // The project is two levels above the store file: one step leaves the file's folder, the next
    // leaves runbestanden. A bare "promo.csv" therefore lies in the working folder and its project
    // is "..", and "../promo.csv" gives "../..".
    struct Case {
        const char* storeFile;
        const char* project;
    } cases[] = {
        {"/data/WK12/runbestanden/promo.csv", "/data/WK12"},
        {"runbestanden/promo.csv", "."},
        {"promo.csv", ".."},
        {"./promo.csv", ".."},
        {"../WK12/runbestanden/promo.csv", "../WK12"},
        {"../promo.csv", "../.."},
    };
    for (const Case& c : cases) {
        BrimaPreprocessWorkerParameters parameters;
        // This is the one store file set, so the project folder has to be found without the
        // others.
        parameters.promoOverviewFile = std::filesystem::path(c.storeFile);
        EXPECT_EQ(parameters.projectFolder().string(), c.project) << c.storeFile;
    }
    // "." is named after the folder it stands for.
    TempDir dir;
    std::filesystem::create_directories(dir / "WK12");
    // The results are gathered first and the old folder is put back before they are checked, so
    // later tests do not start inside this temporary folder.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir / "WK12");
    const std::string name = ProjectFolder(".").orderNumber();
    // The week is looked for in the whole path of a relative one as well.
    const bool holdsWk12 = pathHoldsWeek("runbestanden/promo.csv", "WK12");
    const bool holdsWk13 = pathHoldsWeek("runbestanden/promo.csv", "WK13");
    std::filesystem::current_path(cwd);
    EXPECT_EQ(name, "WK12");
    // The relative path has no WK12 in it, so the match can come just from the working folder.
    EXPECT_TRUE(holdsWk12);
    EXPECT_FALSE(holdsWk13);
    // The week is compared with its case, so wk12 does not match WK12.
    EXPECT_FALSE(pathHoldsWeek("/data/WK12/runbestanden/promo.csv", "wk12"));
}
