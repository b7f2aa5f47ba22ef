#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "models/match_result.h"

namespace ReportWriter {
void writeStoreReport(const std::vector<std::string>& availableStores, const std::vector<std::string>& missingStores,
                      const std::string& orderName, const std::filesystem::path& reportsFolder);
void writePdfReport(const std::vector<MatchedEntry>& matched, const std::string& orderName,
                    const std::filesystem::path& reportsFolder, const std::vector<OrderEntry>& unmatched);
// Only when lines are unmatched; nothing is written or removed otherwise.
void writeMissingPdfsReport(const std::string& orderName, const std::filesystem::path& reportsFolder,
                            const std::vector<OrderEntry>& unmatched);

// "2026-12-17 09:05:03.120" (+ three digits of microseconds when not zero), local time.
std::string reportDate();
}  // namespace ReportWriter

namespace SummaryWriter {
// "summary.json": totalStores, mismatchedStores, mismatchedStoresCount, reserves.
std::string summaryJson(std::size_t totalStores, const std::vector<std::string>& mismatchedStores, long long reserves);
void write(const std::filesystem::path& file, std::size_t totalStores,
           const std::vector<std::string>& mismatchedStores, long long reserves);
// The reserves text trimmed and read as a whole number; 0 when it is not one.
long long reservesNumber(const std::string& reserves);
}  // namespace SummaryWriter
