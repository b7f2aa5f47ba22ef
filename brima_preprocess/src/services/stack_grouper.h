#pragma once

#include <string>
#include <vector>

#include "models/match_result.h"
#include "models/pdf_stack.h"
#include "models/store_info.h"

namespace StackGrouper {
// Store stacks first (per store and size, in first-seen order), then the
// all-stores stacks, then the mod-res stacks.
std::vector<PdfStack> group(const std::vector<MatchedEntry>& matched, const std::string& reserves,
                            const StoreList& stores, const std::string& storeCount);
}  // namespace StackGrouper
