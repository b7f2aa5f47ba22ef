#pragma once

#include <functional>
#include <string>
#include <vector>

#include "models/artwork_file.h"
#include "models/match_result.h"
#include "models/order_entry.h"
#include "models/store_info.h"

namespace OrderMatcher {
// Called once per distinct line: its number from 1, the number of distinct
// lines and its clean identifier.
using Progress = std::function<void(int number, int total, const std::string& cleanIdentifier)>;

// Pairs every line with the artwork files of its source's folders whose name
// contains the line's clean identifier.
MatchResult match(const std::vector<OrderEntry>& lines, const std::vector<ArtworkFile>& artwork,
                  const Progress& progress);
}  // namespace OrderMatcher

namespace CrossCheckService {
// Ordered stores, sorted, split into those in the store list and the others.
CrossCheckResult check(const std::vector<OrderEntry>& lines, const StoreList& stores);
}  // namespace CrossCheckService
