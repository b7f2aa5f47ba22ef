/*
 * Holds the built-in colour tables to their contents, row order and lookup rules. The six tables
 * are reached through accessor functions, and their rows carry a hex value, a padded name that
 * sets the sort order and a short name that serves as the lookup key. name2hex and name2table
 * search by short name across the tables. Some tests walk whole tables, others pin single rows,
 * and the last groups cover first use, also from several threads, and ColorTable objects built by
 * hand. No set-up call is needed first: a lookup before colorsInit has to give the same answers.
 */
#include <gtest/gtest.h>
#include <pkg_colors/colors.h>
#include <pkg_core/string_extension.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Holds the accessor's address rather than a table, so setting up kTables at program start calls
// no accessor and the first use of the tables is left to the tests.
struct TableCase {
    const char* name;
    const ColorTable& (*table)();
    size_t rows;
};

const TableCase kTables[] = {
    {"named", p_named, 501},
    {"guide coated", p_guide_coated, 2140},
    {"guide uncoated", p_guide_uncoated, 2140},
    {"process coated", p_cmyk_coated, 2864},
    {"process uncoated", p_cmyk_uncoated, 2864},
    {"RAL", p_ral, 213},
};

// Folds ASCII letters and leaves other bytes alone, unlike compareByLowerPaddedName, which also
// folds Latin-1 capitals.
std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool isUpperHex(const std::string& hex) {
    if (hex.size() != 6) return false;
    for (char c : hex) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

// Relative luminance as WCAG 2 defines it for sRGB.
double luminance(const std::string& hex) {
    // Takes the two hex digits starting at the given offset, scales them to 0..1 and undoes the
    // sRGB curve: "80" is 128/255 = 0.502 and becomes about 0.216. The weights below add up to 1,
    // so black gives 0 and white gives 1. std::stoi throws on text that is not hex.
    auto lin = [&](size_t at) {
        const double c = std::stoi(hex.substr(at, 2), nullptr, 16) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(0) + 0.7152 * lin(2) + 0.0722 * lin(4);
}

std::string format(const char* pattern, int a, int b, char suffix) {
    char buf[32];
    // All three values are passed whatever the pattern uses, and printf ignores surplus arguments,
    // so "%04d" works as well as "P %03d-%02d %c". With 1, 2 and 'C' the latter gives "P 001-02
    // C".
    std::snprintf(buf, sizeof buf, pattern, a, b, suffix);
    return buf;
}

}  // namespace

TEST(ColorTables, ListsTheSixTablesInLookupOrderWithTheirRowCounts) {
    const auto& all = aCOLORS();
    // Has to stop the test on a mismatch, because the loop below uses the same index for both
    // lists.
    ASSERT_EQ(all.size(), std::size(kTables));
    size_t total = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(kTables[i].name);
        // Compares addresses: the list must point at the very objects the accessors return, not at
        // equal copies.
        EXPECT_EQ(all[i], &kTables[i].table());
        EXPECT_EQ(all[i]->colors.size(), kTables[i].rows);
        // As many keys as rows means that no two rows of a table share a short name.
        EXPECT_EQ(all[i]->name2hex.size(), kTables[i].rows);
        total += all[i]->colors.size();
    }
    EXPECT_EQ(total, 10722u);
}

TEST(ColorTables, EveryRowIsWellFormedUniqueSortedAndFoundByItsShortName) {
    colorsInit();
    // These two sets live across all tables, so a hex value or a short name, ignoring ASCII case,
    // may occur once in the whole collection. A new row that repeats a value from another table
    // fails here. Padded names start afresh with each table.
    std::set<std::string> hexes;
    std::set<std::string> names;
    for (const TableCase& tc : kTables) {
        SCOPED_TRACE(tc.name);
        const ColorTable& table = tc.table();
        std::set<std::string> padded;
        for (size_t i = 0; i < table.colors.size(); ++i) {
            const ColorEntry& e = table.colors[i];
            EXPECT_TRUE(isUpperHex(e.hex)) << e.shortName << " " << e.hex;
            EXPECT_TRUE(hexes.insert(e.hex).second) << "hex twice: " << e.hex;
            EXPECT_TRUE(names.insert(lower(e.shortName)).second) << "name twice: " << e.shortName;
            EXPECT_TRUE(padded.insert(lower(e.paddedName)).second) << e.paddedName;
            EXPECT_EQ(name2hex(e.shortName), e.hex);
            // Because short names are unique across tables, the order in which the tables are
            // searched cannot change the answer.
            EXPECT_EQ(name2table(e.shortName), &table) << e.shortName;
            if (i > 0) {
                const ColorEntry& prev = table.colors[i - 1];
                EXPECT_LT(StringExtension::compareToIgnoreCase(prev.paddedName, e.paddedName), 0)
                    << prev.paddedName << " / " << e.paddedName;
                // The comparator has to agree with the general case-insensitive compare above, and
                // -1 rather than 0 rules out ties between neighbours.
                EXPECT_EQ(compareByLowerPaddedName(prev, e), -1);
            }
        }
    }
}

TEST(ColorTables, ProcessTablesHoldEveryGroupAndTailInTwoRunsFromLightToDark) {
    for (const auto& [table, suffix] :
         {std::pair{&p_cmyk_coated(), 'C'}, std::pair{&p_cmyk_uncoated(), 'U'}}) {
        SCOPED_TRACE(suffix);
        ASSERT_EQ(table->colors.size(), 2864u);
        for (int g = 1; g <= 179; ++g) {
            for (int t = 1; t <= 16; ++t) {
                // Each group takes 16 rows in a block, so the place follows from the numbers:
                // group 100, tail 10 is at 16 * 99 + 9 = 1593.
                const ColorEntry& e = table->colors[16 * (g - 1) + (t - 1)];
                ASSERT_EQ(e.paddedName, format("P %03d-%02d %c", g, t, suffix));
                ASSERT_EQ(e.shortName, format("P %d-%d %c", g, t, suffix));
                // Tails 1 and 9 begin a run and have no lighter row before them to compare with.
                if (t == 1 || t == 9) continue;
                const ColorEntry& prev = table->colors[16 * (g - 1) + (t - 2)];
                // The one rise: coated group 1, tail 11 is a shade lighter than tail 10.
                const bool rise = suffix == 'C' && g == 1 && t == 11;
                // Demands a strictly darker row than the one before, and for the single exception
                // demands that it is not darker, so the test also fails if that row changes and
                // the exception is no longer needed.
                EXPECT_EQ(luminance(e.hex) < luminance(prev.hex), !rise)
                    << e.shortName << " " << e.hex << " after " << prev.hex;
            }
        }
    }
    // Coated group 1, tails 9..16 (indices 8..15): the run with the rise still starts at its
    // lightest row and ends at its darkest.
    const auto& c = p_cmyk_coated().colors;
    // The loop above puts no upper limit on the row that rises, so this one bounds the whole run
    // by comparing its inner rows with both ends instead of with their neighbours.
    for (int i = 9; i <= 14; ++i) {
        EXPECT_LT(luminance(c[i].hex), luminance(c[8].hex));
        EXPECT_GT(luminance(c[i].hex), luminance(c[15].hex));
    }
}

TEST(ColorTables, GuideTablesListNumberedRowsThenNamedRowsWithTwinsOnBothStocks) {
    for (const auto& [table, twin, suffix, other] :
         {std::tuple{&p_guide_coated(), &p_guide_uncoated(), std::string(" C"), std::string(" U")},
          std::tuple{&p_guide_uncoated(), &p_guide_coated(), std::string(" U"),
                     std::string(" C")}}) {
        SCOPED_TRACE(suffix);
        int previous = 0;
        for (size_t i = 0; i < table->colors.size(); ++i) {
            const ColorEntry& e = table->colors[i];
            // Stops the test on a wrong ending, since the next lines cut off two characters as the
            // suffix.
            ASSERT_TRUE(e.shortName.ends_with(suffix) && e.paddedName.ends_with(suffix));
            EXPECT_EQ(e.shortName.find("  "), std::string::npos);
            const std::string base = e.shortName.substr(0, e.shortName.size() - 2);
            EXPECT_FALSE(twin->name2hex.contains(e.shortName));
            // Short names are unique and both tables have 2140 rows, so finding a partner for each
            // row in both directions pairs the two tables one to one.
            EXPECT_TRUE(twin->name2hex.contains(base + other)) << e.shortName;
            if (i < 2094) {
                const int number = std::stoi(base);
                EXPECT_GT(number, previous);
                // std::stoi stops quietly at the first character that is no digit and skips
                // leading zeros. Turning the number back into text catches both: "0100" would come
                // back as "100".
                EXPECT_EQ(std::to_string(number), base);
                // Four digits make text order equal number order: 100 becomes "0100" and sorts
                // before "1000", whereas "1000" would sort before "101" without padding.
                EXPECT_EQ(e.paddedName, format("%04d", number, 0, 0) + suffix);
                previous = number;
            } else {
                EXPECT_FALSE(base[0] >= '0' && base[0] <= '9') << e.shortName;
            }
        }
        EXPECT_EQ(previous, 7771);
    }
}

TEST(ColorTables, PinnedRowsKeepTheirValuesAndPlaces) {
    struct Row {
        const ColorTable& (*table)();
        size_t index;
        const char* hex;
        const char* padded;
        const char* shortName;
    };
    const Row rows[] = {
        {p_named, 0, "F0F8FF", "AliceBlue", "AliceBlue"},
        {p_named, 500, "9ACD32", "YellowGreen", "YellowGreen"},
        {p_ral, 0, "BEBD7F", "RAL 1000", "RAL 1000"},
        {p_ral, 212, "828283", "RAL 9023", "RAL 9023"},
        {p_guide_coated, 0, "F6EB61", "0100 C", "100 C"},
        {p_guide_coated, 2093, "4E4934", "7771 C", "7771 C"},
        {p_guide_coated, 2094, nullptr, "Black 2 C", "Black 2 C"},
        {p_guide_coated, 2139, "FEDD00", "Yellow C", "Yellow C"},
        {p_guide_uncoated, 0, "FEF380", "0100 U", "100 U"},
        {p_guide_uncoated, 2093, "67655A", "7771 U", "7771 U"},
        {p_guide_uncoated, 2094, nullptr, "Black 2 U", "Black 2 U"},
        {p_guide_uncoated, 2139, "FFE800", "Yellow U", "Yellow U"},
        {p_cmyk_uncoated, 0, "FCFAF1", "P 001-01 U", "P 1-1 U"},
        {p_cmyk_uncoated, 15, "D1BC36", "P 001-16 U", "P 1-16 U"},
        {p_cmyk_uncoated, 16, "F1EABE", "P 002-01 U", "P 2-1 U"},
        {p_cmyk_uncoated, 2863, "544F4B", "P 179-16 U", "P 179-16 U"},
        {p_cmyk_coated, 0, "F8F7F2", "P 001-01 C", "P 1-1 C"},
        {p_cmyk_coated, 15, "DFCB00", "P 001-16 C", "P 1-16 C"},
        {p_cmyk_coated, 16, "F1EBC9", "P 002-01 C", "P 2-1 C"},
        {p_cmyk_coated, 2863, "2D2A29", "P 179-16 C", "P 179-16 C"},
    };
    for (const Row& r : rows) {
        const ColorEntry& e = r.table().colors.at(r.index);
        EXPECT_EQ(e.paddedName, r.padded);
        EXPECT_EQ(e.shortName, r.shortName);
        // A null hex pins the names and the place of a row but leaves its value open.
        if (r.hex != nullptr) {
            EXPECT_EQ(e.hex, r.hex) << r.padded;
        }
    }

    // Whole process groups that keep the given values: 1, 179 and the rows around 100.
    const struct {
        // Indices follow the same 16-row blocks: 2848 is 16 * 178, the start of group 179. The run
        // at 1583 crosses a border, from group 99, tail 16 to group 100, tail 1. The one at 1592
        // holds tails 9 and 10 of group 100, and 1599 is its tail 16.
        const ColorTable& (*table)();
        int firstIndex;
        std::vector<const char*> hexes;
    } runs[] = {
        {p_cmyk_uncoated,
         0,
         {"FCFAF1", "FDF8E1", "FFF7C7", "FFF4A9", "FFF18B", "FFEF6D", "FFEC4C", "FFEA2E", "F9F6E5",
          "F8F2CE", "F3EAB3", "F1E498", "EBDB79", "E3D05F", "DAC545", "D1BC36"}},
        {p_cmyk_uncoated,
         2848,
         {"F5F5F1", "E0DFDC", "CBCBC8", "BBBAB8", "B1B0AE", "A3A19F", "94928F", "888683", "817F7C",
          "7B7976", "6E6B68", "696663", "63605C", "5B5754", "56524E", "544F4B"}},
        {p_cmyk_coated,
         0,
         {"F8F7F2", "F9F6E7", "FAF4D3", "FBF1B9", "FCEF9A", "FDEC7C", "FEE949", "FFE700", "F6F4EA",
          "F2EBC2", "F2ECC3", "F1E7AA", "EDE18D", "EADB75", "E4D245", "DFCB00"}},
        {p_cmyk_coated,
         2848,
         {"F2F1F0", "DFDEDE", "CDCDCD", "BFBFC0", "B4B4B4", "A5A5A6", "969797", "8B8C8C", "808182",
          "747576", "656667", "5E5E5F", "565657", "474647", "363434", "2D2A29"}},
        {p_cmyk_uncoated, 1583, {"524A6E", "DFDCE6"}},
        {p_cmyk_uncoated, 1592, {"D0CEDC", "B1ACC3"}},
        {p_cmyk_uncoated, 1599, {"4F465C"}},
        {p_cmyk_coated, 1583, {"382E73", "E1E0E9"}},
        {p_cmyk_coated, 1592, {"D4D4E2", "B7B7CF"}},
        {p_cmyk_coated, 1599, {"322A5F"}},
    };
    for (const auto& run : runs) {
        for (size_t i = 0; i < run.hexes.size(); ++i) {
            EXPECT_EQ(run.table().colors.at(run.firstIndex + i).hex, run.hexes[i])
                << "index " << run.firstIndex + i;
        }
    }
}

TEST(ColorTables, NamedTablesSortGreysAsTextAndKeepTheirNames) {
    const auto& named = p_named().colors;
    std::vector<std::string> greys;
    for (const ColorEntry& e : named) {
        EXPECT_EQ(e.paddedName, e.shortName);
        if (e.shortName.starts_with("gray")) greys.push_back(e.shortName);
    }
    // Guards the copy of the first 13 names, which would run past the end of a shorter list.
    ASSERT_GE(greys.size(), 13u);
    const std::vector<std::string> head(greys.begin(), greys.begin() + 13);
    EXPECT_EQ(head, (std::vector<std::string>{"gray", "gray1", "gray10", "gray11", "gray12",
                                              "gray13", "gray14", "gray15", "gray16", "gray17",
                                              "gray18", "gray19", "gray2"}));
    EXPECT_EQ(greys.size(), 98u);  // gray, gray1..gray99 without gray41 and gray96

    for (const ColorEntry& e : p_ral().colors) {
        EXPECT_EQ(e.paddedName, e.shortName);
        ASSERT_EQ(e.shortName.size(), 8u);
        EXPECT_TRUE(e.shortName.starts_with("RAL "));
    }

    // Coated greys keep one digit and so sort as text; uncoated greys are padded.
    auto indexOf = [](const ColorTable& t, const std::string& name) {
        for (size_t i = 0; i < t.colors.size(); ++i) {
            if (t.colors[i].shortName == name) return static_cast<long>(i);
        }
        // A missing name also fails the neighbour checks below: -1 cannot be one more than another
        // index, and one more than -1 is 0, the place of "100 C" or "100 U".
        return -1L;
    };
    const ColorTable& c = p_guide_coated();
    // A blank sorts before a digit, so "Warm Gray 1 C" comes first and "Warm Gray 10 C" follows
    // it. The row for 2 has to wait until 10 and 11 are past.
    EXPECT_EQ(indexOf(c, "Warm Gray 10 C"), indexOf(c, "Warm Gray 1 C") + 1);
    EXPECT_EQ(indexOf(c, "Warm Gray 2 C"), indexOf(c, "Warm Gray 11 C") + 1);
    EXPECT_EQ(indexOf(c, "Warm Red C"), indexOf(c, "Warm Gray 9 C") + 1);
    EXPECT_EQ(indexOf(c, "Cool Gray 1 C"), indexOf(c, "Bright Red C") + 1);
    EXPECT_EQ(indexOf(c, "Dark Blue C"), indexOf(c, "Cool Gray 9 C") + 1);
    const ColorTable& u = p_guide_uncoated();
    EXPECT_EQ(u.colors[indexOf(u, "Warm Gray 1 U")].paddedName, "Warm Gray 01 U");
    EXPECT_EQ(indexOf(u, "Warm Gray 10 U"), indexOf(u, "Warm Gray 9 U") + 1);
    EXPECT_EQ(indexOf(u, "Cool Gray 10 U"), indexOf(u, "Cool Gray 9 U") + 1);
    // The digit in "Black 7 U" sorts before the "u" of the lower-cased "Black U", so the plain
    // name follows the numbered ones.
    EXPECT_EQ(indexOf(u, "Black U"), indexOf(u, "Black 7 U") + 1);
    EXPECT_EQ(indexOf(u, "Blue 072 U"), indexOf(u, "Black U") + 1);
}

TEST(ColorLookup, FindsShortNamesExactlyAndNothingElse) {
    struct Case {
        const char* name;
        const char* hex;  // "" for no match
        const ColorTable& (*table)();
    };
    const Case cases[] = {
        {"red1", "FF0000", p_named},
        {"AliceBlue", "F0F8FF", p_named},
        {"black", "000000", p_named},
        {"white", "FFFFFF", p_named},
        {"NavyBlue", "000080", p_named},
        {"gold1", "FFD702", p_named},
        {"gray30", "4D4D4E", p_named},
        {"light", "EEDD82", p_named},
        {"RAL 1000", "BEBD7F", p_ral},
        {"RAL 1026", "FFFF01", p_ral},
        {"RAL 3026", "FE0000", p_ral},
        {"RAL 9005", "0A0A0B", p_ral},
        {"RAL 9010", "FFFFFE", p_ral},
        {"RAL 9016", "F6F6F6", p_ral},
        {"P 1-1 U", "FCFAF1", p_cmyk_uncoated},
        {"P 100-1 U", "DFDCE6", p_cmyk_uncoated},
        {"P 100-10 U", "B1ACC3", p_cmyk_uncoated},
        {"P 179-16 U", "544F4B", p_cmyk_uncoated},
        {"P 1-1 C", "F8F7F2", p_cmyk_coated},
        {"P 100-1 C", "E1E0E9", p_cmyk_coated},
        {"P 100-10 C", "B7B7CF", p_cmyk_coated},
        {"P 179-16 C", "2D2A29", p_cmyk_coated},
        {"100 U", "FEF380", p_guide_uncoated},
        {"Black U", "615D59", p_guide_uncoated},
        {"Process Blue U", "0083C3", p_guide_uncoated},
        {"Warm Gray 1 U", "DBD5CD", p_guide_uncoated},
        {"Warm Gray 10 U", "827C78", p_guide_uncoated},
        {"100 C", "F6EB61", p_guide_coated},
        {"Black C", "2D2926", p_guide_coated},
        {"Warm Gray 1 C", "D7D2CB", p_guide_coated},
        {"Warm Gray 10 C", "796E65", p_guide_coated},
        // No match: case, blanks, padding and unknown names all count.
        {"Red1", "", nullptr},
        {"RED1", "", nullptr},
        {"", "", nullptr},
        {"no such colour", "", nullptr},
        {"aliceblue", "", nullptr},
        {"LightGoldenrod", "", nullptr},
        {"grey50", "", nullptr},
        {"RAL1000", "", nullptr},
        {"RAL 1008", "", nullptr},
        {"P 001-01 U", "", nullptr},
        {"P 100-01 U", "", nullptr},
        {"P 001-01 C", "", nullptr},
        {"p 1-1 u", "", nullptr},
        {"p 1-1 c", "", nullptr},
        {"P 1-1U", "", nullptr},
        {"P 1-1 U ", "", nullptr},
        {"P 01-1 U", "", nullptr},
        {"0100 U", "", nullptr},
        {"0100 C", "", nullptr},
        {"100 u", "", nullptr},
        {"100U", "", nullptr},
        {"100 C ", "", nullptr},
        {"Warm Gray 01 U", "", nullptr},
        {"Warm Gray 01 C", "", nullptr},
        {"Blue 72 U", "", nullptr},
        {"Blue 72 C", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A miss is an empty string here and a null pointer from name2table. Padded names such as
        // "P 001-01 U" or "0100 C" miss as well, as they serve sorting and are not keys.
        EXPECT_EQ(name2hex(c.name), c.hex);
        EXPECT_EQ(name2table(c.name), c.table == nullptr ? nullptr : &c.table());
    }
    // Names from 1000 up are their own key; names inside swatch names keep their zeros.
    for (const char* name : {"7401 U", "7401 C", "Blue 072 U", "Blue 072 C"}) {
        // Six characters are enough to show a hit, since a miss returns an empty string.
        EXPECT_EQ(name2hex(name).size(), 6u) << name;
    }
    // Each stock's short names live in its own table only.
    EXPECT_FALSE(p_cmyk_coated().name2hex.contains("P 1-1 U"));
    EXPECT_FALSE(p_cmyk_uncoated().name2hex.contains("P 1-1 C"));
    EXPECT_FALSE(p_guide_uncoated().name2hex.contains("100 C"));
}

TEST(ColorLookup, LookupBeforeInitGivesTheSameAnswersAndInitChangesNothing) {
    // A lookup builds all tables by itself.
    const std::string before = name2hex("P 179-16 C");
    // Copies the rows as text. Keeping pointers to the entries would compare the tables with
    // themselves and hide a change made by colorsInit.
    std::vector<std::vector<std::string>> snapshot;
    for (const ColorTable* t : aCOLORS()) {
        std::vector<std::string> rows;
        for (const ColorEntry& e : t->colors) rows.push_back(e.hex + "|" + e.paddedName);
        snapshot.push_back(std::move(rows));
    }
    // Called twice, because a repeated call must not add rows or rebuild them differently.
    colorsInit();
    colorsInit();
    EXPECT_EQ(name2hex("P 179-16 C"), before);
    for (size_t i = 0; i < aCOLORS().size(); ++i) {
        std::vector<std::string> rows;
        for (const ColorEntry& e : aCOLORS()[i]->colors) rows.push_back(e.hex + "|" + e.paddedName);
        EXPECT_EQ(rows, snapshot[i]);
    }
}

TEST(ColorLookup, FirstUseFromSeveralThreadsBuildsOneSetOfTables) {
    // Each test runs in a process of its own, so this is the very first use of the tables.
    constexpr int kThreads = 8;
    // Both vectors get their full size up front, so each thread writes to an element of its own
    // and nothing is reallocated while they run.
    std::vector<std::string> answers(kThreads);
    std::vector<const void*> tables(kThreads);
    {
        // std::jthread joins in its destructor, so the closing brace of this block waits for all
        // the threads before the results are read.
        std::vector<std::jthread> threads;
        for (int i = 0; i < kThreads; ++i) {
            // The index is captured by value, as the loop changes it while the threads are
            // running.
            threads.emplace_back([&, i] {
                // Odd and even threads ask for rows of the last two tables in the list, so
                // different lookups compete for the first build. Equal addresses then show that
                // they all saw one list.
                answers[i] = name2hex(i % 2 ? "P 179-16 U" : "RAL 9023");
                tables[i] = &aCOLORS();
            });
        }
    }
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(answers[i], i % 2 ? "544F4B" : "828283");
        EXPECT_EQ(tables[i], tables[0]);
    }
}

TEST(ColorTable, IndexesShortNamesWithTheLaterRowWinning) {
    // The rows are out of order and two share a key. The constructor keeps all three in the order
    // given, so it neither sorts nor drops any, while the map ends up with two keys and "a 1"
    // leads to the third row.
    ColorTable table({ColorEntry("111111", "a 01", "a 1"), ColorEntry("222222", "b", "b"),
                      ColorEntry("333333", "a 001", "a 1")});
    EXPECT_EQ(table.colors.size(), 3u);
    EXPECT_EQ(table.colors[0].paddedName, "a 01");
    EXPECT_EQ(table.name2hex.size(), 2u);
    EXPECT_EQ(table.name2hex.at("a 1"), "333333");
    EXPECT_FALSE(table.name2hex.contains("a 01"));
}

TEST(ColorTable, CompareByLowerPaddedNameOrdersByLowerCasedCodeUnits) {
    auto entry = [](const char* padded) { return ColorEntry("000000", padded, padded); };
    // Lower-casing has to come before the comparison: "[" is 91 and "A" is 65, but "a" is 97,
    // which turns the order round. Adding 32 to the whole Latin-1 capital range would also turn ×
    // (215) into ÷ (247) and make the two equal, so that one code must be left out.
    const struct {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"P 001-10 U", "P 001-02 U", 1},
        {"P 001-02 U", "P 001-10 U", -1},
        {"P 001-02 U", "P 001-02 U", 0},
        {"P 099-16 U", "P 100-01 U", -1},
        {"P 001-01 C", "p 001-01 c", 0},  // case does not count
        {"gray1", "gray10", -1},          // a prefix sorts first
        {"gray10", "gray2", -1},
        {"Warm Gray 1 C", "Warm Gray 10 C", -1},  // blank before digit
        {"Warm Gray 11 C", "Warm Gray 2 C", -1},
        {"[", "A", -1},                                 // lower-cased first: "a" sorts after "["
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", 0},  // Latin-1 capitals: É equals é
        {"\xC3\x97", "\xC3\xB7", -1},                   // × (215) is no capital and stays below ÷
    };
    for (const auto& c : cases) {
        // Expects exactly -1, 0 or 1, not just the right sign.
        EXPECT_EQ(compareByLowerPaddedName(entry(c.a), entry(c.b)), c.expected)
            << c.a << " vs " << c.b;
    }
}

// RAL rows are the published sRGB approximations of their colours (English Wikipedia,
// "List of RAL colours"), at most nudged a step where another row holds the same value.
TEST(ColorTables, RalRowsAreThePublishedApproximations) {
    const std::vector<std::pair<std::string, std::string>> published = {
        {"RAL 1023", "FAD201"},  // traffic yellow
        {"RAL 3000", "AF2B1E"},  // flame red
        {"RAL 5015", "2271B3"},  // sky blue
        {"RAL 6005", "2F4538"},  // moss green
        {"RAL 7016", "293133"},  // anthracite grey
        {"RAL 7035", "D7D7D7"},  // light grey
        {"RAL 9001", "FDF4E3"},  // cream
        {"RAL 9018", "D7D7D7"},  // papyrus white, the same value as light grey
    };
    const auto channels = [](const std::string& hex) {
        return std::vector<int>{std::stoi(hex.substr(0, 2), nullptr, 16), std::stoi(hex.substr(2, 2), nullptr, 16),
                                std::stoi(hex.substr(4, 2), nullptr, 16)};
    };
    for (const auto& [name, hex] : published) {
        const std::string actual = name2hex(name);
        // An unknown name returns an empty string, which could not be split into channels below.
        ASSERT_EQ(actual.size(), 6u) << name;
        const std::vector<int> a = channels(actual), b = channels(hex);
        // Straight-line distance in RGB steps. A limit of 2 allows one channel to be off by 2, or
        // all three by 1 (about 1.73), but not 2 and 1 together (about 2.24). Some slack is needed
        // because RAL 7035 and RAL 9018 share a published value, while hex values in the tables
        // must be unique.
        const double distance = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
        EXPECT_LE(distance, 2.0) << name << " is " << actual << ", published " << hex;
    }
}
