/*
 * Checks how artwork PDFs are recognised: the type read from a file name, the scan of the artwork
 * folder, and the match of an identifier against a name. The scan test writes a small tree that
 * mixes usable files with ones to be left out, and compares the full ordered result.
 */
#include <gtest/gtest.h>

#include "models/artwork_file.h"
#include "services/artwork_scanner.h"
#include "temp_dir.h"

// The type is a single digit 1, 2, 4 or 5 after an underscore, with a copy suffix allowed before
// the extension, whose case does not matter. So "_05", "_7" and a digit followed by a size give no
// type.
TEST(PdfType, FromFilename) {
    struct Case {
        const char* name;
        std::optional<PdfType> type;
    } cases[] = {
        {"X1234_5.pdf", PdfType::type5},     {"X1234_5_copy2.PDF", PdfType::type5},
        {"X1234_05.pdf", std::nullopt},      {"X1234_3_65x65.pdf", std::nullopt},
        {"X_7.pdf", std::nullopt},           {"A_1.Pdf", PdfType::type1},
        {"B_2.pdf", PdfType::type2},         {"C_4.pdf", PdfType::type4},
        {"X1234_5.pdf.bak", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(PdfTypes::fromFilename(c.name), c.type) << c.name;
    EXPECT_EQ(toString(PdfType::type1), "Type 1 (162x65mm)");
}

TEST(ArtworkScanner, ScansTheFourFoldersWithTypesAndSizes) {
    TempDir dir;
    // The project lies in a hidden folder; its artwork must still be found.
    const std::string root = ".projects/WK12/artwork/";
    dir.write(root + "type_5/X1234_5.pdf");
    dir.write(root + "type_1_2/b_1.pdf");
    dir.write(root + "type_1_2/A_2.PDF");
    dir.write(root + "type_1_2/X1234_3_65x65.pdf");
    dir.write(root + "type_1_2/both_65x65_298x298.pdf");
    // Has neither a type nor a size in its name, so it is missing from the expected list.
    dir.write(root + "type_1_2/untyped.pdf");
    dir.write(root + "type_1_2/.hidden_1.pdf");
    dir.write(root + "type_1_2/__MACOSX/c_1.pdf");
    dir.write(root + "type_1_2/.cache/d_1.pdf");
    dir.write(root + "type_4/deep/er/Z_4.pdf");
    // Lies directly in the artwork folder, outside the type folders, and is therefore not listed.
    dir.write(root + "loose_1.pdf");
    dir.write(root + "other/e_1.pdf");
    dir.write(root + "all_stores/X_1.pdf.bak");

    const auto files = ArtworkScanner::scan(dir / (root.substr(0, root.size() - 1)));
    std::vector<std::string> seen;
    for (const auto& f : files) seen.push_back(f.toString());
    // Order is by folder first, then by name without regard to case: A_2, b_1, both, X1234_3. A
    // plain byte order would put X1234_3 before b_1.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "ArtworkFile(A_2.PDF, 65x65, ArtworkFolder.type1And2)",
                        "ArtworkFile(b_1.pdf, 162x65, ArtworkFolder.type1And2)",
                        "ArtworkFile(both_65x65_298x298.pdf, 65x65, ArtworkFolder.type1And2)",
                        "ArtworkFile(X1234_3_65x65.pdf, 65x65, ArtworkFolder.type1And2)",
                        "ArtworkFile(Z_4.pdf, 298x298, ArtworkFolder.type4)",
                        "ArtworkFile(X1234_5.pdf, 162x65, ArtworkFolder.type5)",
                    }));
    // The file with two sizes in its name is listed for its size alone, so its type stays empty.
    EXPECT_FALSE(files[2].pdfType);
    EXPECT_TRUE(ArtworkScanner::scan(dir / "absent").empty());
}

// The match is a case-sensitive substring search in "X123_1": "12" is found inside "X123", "x12"
// fails on case, and "1.pdf" fails because the extension is left out.
TEST(ArtworkFile, MatchesIdentifierInNameWithoutExtension) {
    ArtworkFile file{"/p/artwork/type_1_2/X123_1.pdf", PdfType::type1, "162x65", ArtworkFolder::type1And2};
    EXPECT_TRUE(file.matchesIdentifier("12"));
    EXPECT_TRUE(file.matchesIdentifier("X123_1"));
    EXPECT_FALSE(file.matchesIdentifier("x12"));
    EXPECT_FALSE(file.matchesIdentifier("1.pdf"));
}
