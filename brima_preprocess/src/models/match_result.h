#pragma once

#include <string>
#include <vector>

#include "models/artwork_file.h"
#include "models/order_entry.h"

// One order line paired with one of its artwork files.
struct MatchedEntry {
    OrderEntry entry;
    ArtworkFile artwork;
};

struct MatchResult {
    std::vector<MatchedEntry> matched;
    std::vector<OrderEntry> unmatched;
};

struct CrossCheckResult {
    std::vector<std::string> availableStores;
    std::vector<std::string> mismatchedStores;
};
