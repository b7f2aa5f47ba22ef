/*
 * Checks the path from order lines to named print stacks: lines are matched to artwork, ordered
 * stores are compared with the store list, and matched entries are grouped into stacks. The inputs
 * are built in memory with made-up artwork paths. Most expectations compare whole vectors or fixed
 * indexes, so the order of the results is part of what is held here.
 */
#include <gtest/gtest.h>

#include "services/order_matcher.h"
#include "services/stack_grouper.h"

namespace {

ArtworkFile art(const std::string& name, ArtworkFolder folder, const std::string& size = "162x65",
                std::optional<PdfType> type = PdfType::type1) {
    return {"/p/artwork/" + name, type, size, folder};
}

StoreList storesOf(std::initializer_list<std::pair<const char*, const char*>> rows) {
    StoreList list;
    for (auto [number, day] : rows) list.put({number, day, "", "", ""});
    return list;
}

}  // namespace

TEST(OrderMatcher, SubstringMatchPerSourceFoldersWithDistinctProgress) {
    const std::vector<ArtworkFile> artwork = {
        art("X12_1.pdf", ArtworkFolder::type1And2), art("X123_1.pdf", ArtworkFolder::type1And2),
        art("X12_4.pdf", ArtworkFolder::type4, "298x298", PdfType::type4)};
    // Source and cleaned identifier together decide what counts as distinct. "12.pdf" cleans to 12
    // and shares the first line's step, so five lines give four progress calls.
    const std::vector<OrderEntry> lines = {
        {"1", "12", OrderSource::promoStore},  {"2", "12.pdf", OrderSource::promoStore},
        {"1", "x12", OrderSource::promoStore}, {"1", "12", OrderSource::promoActcard},
        {"1", "X123", OrderSource::promoOverview}};
    std::vector<std::string> progress;
    const MatchResult result = OrderMatcher::match(lines, artwork, [&](int n, int total, const std::string& id) {
        progress.push_back(std::to_string(n) + "/" + std::to_string(total) + " " + id);
    });
    EXPECT_EQ(progress, (std::vector<std::string>{"1/4 12", "2/4 x12", "3/4 12", "4/4 X123"}));
    // 12 occurs in both X12_1 and X123_1, so stores 1 and 2 get two matches each, and the actcard
    // line adds X12_4: 2 + 2 + 1 = 5. Index 2 belongs to store 2 because results follow the order
    // lines first, then the artwork.
    ASSERT_EQ(result.matched.size(), 5u);
    EXPECT_EQ(result.matched[0].artwork.file.filename(), "X12_1.pdf");
    EXPECT_EQ(result.matched[1].artwork.file.filename(), "X123_1.pdf");
    EXPECT_EQ(result.matched[2].entry.store, "2");
    EXPECT_EQ(result.matched[4].artwork.file.filename(), "X12_4.pdf");
    ASSERT_EQ(result.unmatched.size(), 2u);
    // Matching is case-sensitive: x12 is not found in X12_1.pdf.
    EXPECT_EQ(result.unmatched[0].identifier, "x12");
    EXPECT_EQ(result.unmatched[1].source, OrderSource::promoOverview) << "found only in another source's folder";
}

TEST(CrossCheckService, SortsAndSplitsOrderedStores) {
    // Store 1001 is ordered twice but reported once, and the allStores line lands in neither list.
    // The empty store number counts as mismatched and sorts before 999.
    const std::vector<OrderEntry> lines = {{"999", "a", OrderSource::promoStore},
                                           {"1001", "a", OrderSource::promoStore},
                                           {"1001", "b", OrderSource::promoStore},
                                           {"all stores", "c", OrderSource::allStores},
                                           {"", "d", OrderSource::promoStore}};
    const CrossCheckResult result = CrossCheckService::check(lines, storesOf({{"1001", "MON"}}));
    EXPECT_EQ(result.availableStores, (std::vector<std::string>{"1001"}));
    EXPECT_EQ(result.mismatchedStores, (std::vector<std::string>{"", "999"}));
}

TEST(StackGrouper, StoreStacksThenGeneralStacksWithNames) {
    const auto card = art("A_1.pdf", ArtworkFolder::type1And2);
    const auto overview = art("C_5.pdf", ArtworkFolder::type5, "162x65", PdfType::type5);
    const auto big = art("B_4.pdf", ArtworkFolder::type4, "298x298", PdfType::type4);
    const auto small = art("G_65x65.pdf", ArtworkFolder::allStores, "65x65", std::nullopt);
    // Card A is there twice for store 1234 and must stay twice: with overview C that makes 3 files
    // of 162x65. Store 77 is missing from the store list, so its day becomes nvt.
    const std::vector<MatchedEntry> matched = {
        {{"1234", "A", OrderSource::promoStore}, card},    {{"77", "B", OrderSource::promoActcard}, big},
        {{"1234", "B", OrderSource::promoActcard}, big},   {{"1234", "C", OrderSource::promoOverview}, overview},
        {{"1234", "A", OrderSource::promoStore}, card},    {{"ALL STORES", "G", OrderSource::allStores}, small},
        {{"MOD", "A", OrderSource::modRes}, card},
    };
    // The reserves text goes into the MOD_RES file name with its spaces kept, while 250 goes into
    // the ALL_STORES name.
    const auto stacks = StackGrouper::group(matched, " 5 ", storesOf({{"1234", "TUE"}}), "250");
    std::vector<std::string> names;
    for (const auto& s : stacks) names.push_back(s.toString() + " " + s.outputFileName());
    EXPECT_EQ(names, (std::vector<std::string>{
                         "PdfStack(1234, 162x65, TUE, 3 files) STACK_1234_162x65_EZ_DIGITAAL.pdf",
                         "PdfStack(1234, 298x298, TUE, 1 files) STACK_1234_298x298_DZZB_DIGITAAL.pdf",
                         "PdfStack(77, 298x298, nvt, 1 files) STACK_77_298x298_DZZB_DIGITAAL.pdf",
                         "PdfStack(ALL_STORES, 65x65, NVT, 1 files) "
                         "STACK_ALL_STORES_65x65_EZ_NVT_Algemeen_pakket_250x printen.pdf",
                         "PdfStack(MOD_RES, 162x65, NVT, 1 files) "
                         "STACK_MOD_RES_162x65_EZ_NVT_Algemeen_pakket_ 5 x printen.pdf",
                     }));
}

TEST(PdfStack, NamesCannotLeaveTheStackFolder) {
    // The store number becomes part of a file name, so separators and parent steps in it must not
    // survive.
    PdfStack stack{"../../etc/x", "65x65", "MON", {}, "", ""};
    const std::string name = stack.outputFileName();
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_EQ(name.find(".."), std::string::npos);
}
