/*
 * Pairs order lines with artwork files and, independently, splits the ordered stores into known
 * and unknown ones. Matching first searches the artwork once per distinct key, then hands the
 * stored results to the lines in input order. A repeated line therefore costs a lookup, not
 * another search.
 */
#include "services/order_matcher.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "services/text_util.h"

namespace {

// A modRes line may match in three folders, the other listed sources in one. A value outside the
// cases gets no folder and so matches nothing.
std::vector<ArtworkFolder> foldersOf(OrderSource source) {
    switch (source) {
        case OrderSource::promoStore: return {ArtworkFolder::type1And2};
        case OrderSource::promoActcard: return {ArtworkFolder::type4};
        case OrderSource::promoOverview: return {ArtworkFolder::type5};
        case OrderSource::allStores: return {ArtworkFolder::allStores};
        case OrderSource::modRes: return {ArtworkFolder::type1And2, ArtworkFolder::type4, ArtworkFolder::type5};
    }
    return {};
}

// The source belongs in the key because it decides which folders are searched. The store is left
// out, so stores ordering the same identifier share one search.
std::string keyOf(const OrderEntry& line) { return line.cleanIdentifier() + "||" + std::string(name(line.source)); }

}  // namespace

namespace OrderMatcher {

MatchResult match(const std::vector<OrderEntry>& lines, const std::vector<ArtworkFile>& artwork,
                  const Progress& progress) {
    std::vector<const OrderEntry*> distinct;
    std::unordered_map<std::string, std::vector<const ArtworkFile*>> candidates;
    for (const OrderEntry& line : lines) {
        // The emplace succeeds only for a key's first line, so `distinct` keeps first-seen order.
        // It holds pointers into `lines`, which stays unchanged during the call.
        if (candidates.emplace(keyOf(line), std::vector<const ArtworkFile*>{}).second) distinct.push_back(&line);
    }
    const int total = static_cast<int>(distinct.size());
    int number = 0;
    for (const OrderEntry* line : distinct) {
        const std::vector<ArtworkFolder> folders = foldersOf(line->source);
        const std::string clean = line->cleanIdentifier();
        std::vector<const ArtworkFile*>& found = candidates[keyOf(*line)];
        for (const ArtworkFile& file : artwork) {
            if (std::find(folders.begin(), folders.end(), file.folder) != folders.end() &&
                file.matchesIdentifier(clean)) {
                found.push_back(&file);
            }
        }
        if (progress) progress(++number, total, clean);
    }
    MatchResult result;
    // Runs over all lines, not the distinct ones: two equal lines that fit three files give six
    // matched pairs.
    for (const OrderEntry& line : lines) {
        const std::vector<const ArtworkFile*>& found = candidates[keyOf(line)];
        if (found.empty()) {
            result.unmatched.push_back(line);
        } else {
            for (const ArtworkFile* file : found) result.matched.push_back({line, *file});
        }
    }
    return result;
}

}  // namespace OrderMatcher

namespace CrossCheckService {

CrossCheckResult check(const std::vector<OrderEntry>& lines, const StoreList& stores) {
    std::set<std::string> ordered;  // byte order: plain comparison of character codes
    for (const OrderEntry& line : lines) {
        // This text, in whatever ASCII letter case, names no single store to look up.
        if (asciiUpper(line.store) == "ALL STORES") continue;
        ordered.insert(line.store);
    }
    CrossCheckResult result;
    for (const std::string& store : ordered) {
        (stores.contains(store) ? result.availableStores : result.mismatchedStores).push_back(store);
    }
    return result;
}

}  // namespace CrossCheckService
