#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// One store of the customer's store list.
struct StoreInfo {
    std::string storeNumber;
    std::string day = "nvt";
    std::string address1;
    std::string address2;
    std::string address3;

    std::string toString() const;
};

// Store number to store, in the order in which the numbers first occur.
class StoreList {
public:
    // A later store with the same number replaces the earlier one in its place.
    void put(const StoreInfo& store);
    const StoreInfo* find(const std::string& storeNumber) const;
    bool contains(const std::string& storeNumber) const { return find(storeNumber) != nullptr; }
    std::size_t size() const { return stores_.size(); }
    bool empty() const { return stores_.empty(); }
    const std::vector<StoreInfo>& stores() const { return stores_; }

private:
    std::vector<StoreInfo> stores_;
    std::unordered_map<std::string, std::size_t> index_;
};
