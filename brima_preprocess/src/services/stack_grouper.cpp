/*
 * Gathers matched artwork into stacks of one size each. Store orders are grouped by store and then
 * size, while the all-stores and mod-res sources ignore the store and are grouped by size in a
 * pass of their own. Reserves and store count reach only those general stacks.
 */
#include "services/stack_grouper.h"

#include <unordered_map>
#include <utility>

namespace {

// Insertion-ordered grouping: keys keep the order in which they first occur.
template <typename Value>
class OrderedGroups {
public:
    Value& operator[](const std::string& key) {
        // The current size is the index a new group will get; for a known key emplace changes
        // nothing. Keys a, b, a yield indexes 0, 1, 0.
        auto [it, inserted] = index_.emplace(key, groups_.size());
        if (inserted) groups_.emplace_back(key, Value{});
        // The reference points into a vector that a later new key may reallocate, so use it before
        // the next insertion.
        return groups_[it->second].second;
    }
    std::vector<std::pair<std::string, Value>>& items() { return groups_; }

private:
    std::vector<std::pair<std::string, Value>> groups_;
    std::unordered_map<std::string, std::size_t> index_;
};

using FilesBySize = OrderedGroups<std::vector<ArtworkFile>>;

void addGeneralStacks(const std::vector<MatchedEntry>& matched, OrderSource source, const std::string& key,
                      const std::string& reserves, const std::string& storeCount, std::vector<PdfStack>& out) {
    FilesBySize bySize;
    for (const MatchedEntry& m : matched) {
        if (m.entry.source == source) bySize[m.artwork.size].push_back(m.artwork);
    }
    for (auto& [size, files] : bySize.items()) {
        out.push_back({key, size, "NVT", std::move(files), reserves, storeCount});
    }
}

}  // namespace

namespace StackGrouper {

std::vector<PdfStack> group(const std::vector<MatchedEntry>& matched, const std::string& reserves,
                            const StoreList& stores, const std::string& storeCount) {
    std::vector<PdfStack> stacks;
    OrderedGroups<FilesBySize> byStore;
    for (const MatchedEntry& m : matched) {
        // Left to the general passes below; otherwise these files would land in two stacks.
        if (m.entry.source == OrderSource::allStores || m.entry.source == OrderSource::modRes) continue;
        byStore[m.entry.store][m.artwork.size].push_back(m.artwork);
    }
    for (auto& [store, bySize] : byStore.items()) {
        const StoreInfo* info = stores.find(store);
        // A store absent from the list still gets its stacks, with this text as its day.
        const std::string day = info ? info->day : "nvt";
        for (auto& [size, files] : bySize.items()) {
            stacks.push_back({store, size, day, std::move(files), "", ""});
        }
    }
    addGeneralStacks(matched, OrderSource::allStores, "ALL_STORES", reserves, storeCount, stacks);
    addGeneralStacks(matched, OrderSource::modRes, "MOD_RES", reserves, storeCount, stacks);
    return stacks;
}

}  // namespace StackGrouper
