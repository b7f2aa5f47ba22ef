/*
 * Keeps stores in a vector for their order and indexes them by number for lookup.
 */
#include "models/store_info.h"

std::string StoreInfo::toString() const {
    return "StoreInfo(" + storeNumber + ", " + day + ", " + address1 + ", " + address2 + " " + address3 + ")";
}

void StoreList::put(const StoreInfo& store) {
    // The size before the push is the new store's position, so index and vector agree.
    auto [it, inserted] = index_.emplace(store.storeNumber, stores_.size());
    if (inserted) {
        stores_.push_back(store);
    } else {
        stores_[it->second] = store;
    }
}

const StoreInfo* StoreList::find(const std::string& storeNumber) const {
    auto it = index_.find(storeNumber);
    return it == index_.end() ? nullptr : &stores_[it->second];
}
