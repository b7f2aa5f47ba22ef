/*
 * Builds the plain-text check reports and the JSON summary, and writes them through
 * writeFileAtomically, so a failed write leaves no half-finished report under the final name. Each
 * report function assembles a body and passes it to writeReport, which puts the title, order name
 * and date in front. The summary takes its own path: summaryJson makes the text and write stores
 * it.
 */
#include "services/report_writer.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <set>

#include <nlohmann/json.hpp>
#include <pkg_core/string_extension.h>

#include "services/text_util.h"

namespace fs = std::filesystem;

namespace {

void writeReport(const fs::path& folder, const std::string& fileName, const std::string& title,
                 const std::string& orderName, const std::string& body) {
    fs::create_directories(folder);
    std::string text = title + "\nOrder: " + orderName + "\nDate: " + ReportWriter::reportDate() + "\n\n" + body;
    // The name is cleaned here, after the order name was joined to it: order "A/B" gives a file
    // starting with "A_B", while the heading still shows "A/B".
    writeFileAtomically((folder / safeFileName(fileName)).string(), text);
}

}  // namespace

namespace ReportWriter {

// Splits the clock into whole seconds for the calendar part and a remainder in microseconds. A
// remainder of 120045 prints ".120" and then "045"; one of 120000 prints ".120" alone.
std::string reportDate() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto micros = duration_cast<microseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
    const long long fraction = micros % 1000000;
    std::tm local{};
    // Fills the caller's own struct, so no static buffer is shared with other threads.
    localtime_r(&seconds, &local);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03lld", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, fraction / 1000);
    std::string text = buffer;
    if (fraction % 1000 != 0) {
        std::snprintf(buffer, sizeof buffer, "%03lld", fraction % 1000);
        text += buffer;
    }
    return text;
}

void writeStoreReport(const std::vector<std::string>& availableStores, const std::vector<std::string>& missingStores,
                      const std::string& orderName, const fs::path& reportsFolder) {
    std::string body = "Stores found (" + std::to_string(availableStores.size()) + "):\n";
    for (const std::string& store : availableStores) body += "  OK: " + store + "\n";
    if (!missingStores.empty()) {
        body += "\nStores MISSING from master data (" + std::to_string(missingStores.size()) + "):\n";
        for (const std::string& store : missingStores) body += "  MISSING: " + store + "\n";
    } else {
        body += "\nAll requested stores are available.\n";
    }
    // The same emptiness test chose the closing sentence above, so file name and text agree on the
    // outcome.
    const std::string suffix = missingStores.empty() ? "_OK.txt" : "_ISSUES.txt";
    writeReport(reportsFolder, orderName + "-crossCheckStoresAvailability" + suffix,
                "Cross-check Stores Availability", orderName, body);
}

// The matched count is of pairs, not order lines: an identifier that fits two files gives two OK
// rows. Unmatched lines are listed with their repeats, unlike in writeMissingPdfsReport.
void writePdfReport(const std::vector<MatchedEntry>& matched, const std::string& orderName,
                    const fs::path& reportsFolder, const std::vector<OrderEntry>& unmatched) {
    std::string body = "PDFs matched (" + std::to_string(matched.size()) + "):\n";
    for (const MatchedEntry& m : matched) {
        body += "  OK: " + m.entry.identifier + " \u2192 " + m.artwork.file.string() + "\n";
    }
    if (!unmatched.empty()) {
        body += "\nPDFs UNMATCHED (" + std::to_string(unmatched.size()) + "):\n";
        for (const OrderEntry& line : unmatched) body += "  UNMATCHED: " + line.store + " | " + line.identifier + "\n";
    } else {
        body += "\nAll PDF identifiers matched successfully.\n";
    }
    const std::string suffix = unmatched.empty() ? "_OK.txt" : "_ISSUES.txt";
    writeReport(reportsFolder, orderName + "-crossCheckPdfAvailability" + suffix, "Cross-check PDF Availability",
                orderName, body);
}

void writeMissingPdfsReport(const std::string& orderName, const fs::path& reportsFolder,
                            const std::vector<OrderEntry>& unmatched) {
    if (unmatched.empty()) return;
    std::map<OrderSource, std::set<std::string>> bySource;
    // The set drops repeats and sorts: three stores lacking the same clean identifier under one
    // source count as one missing PDF.
    for (const OrderEntry& line : unmatched) bySource[line.source].insert(line.cleanIdentifier());
    std::string body;
    // Walking this list instead of the map gives the sections its order; a source with nothing
    // missing gets no section.
    for (OrderSource source : kOrderSources) {
        auto it = bySource.find(source);
        if (it == bySource.end()) continue;
        body += std::string(name(source)) + " (" + std::to_string(it->second.size()) + " missing):\n";
        for (const std::string& identifier : it->second) body += "  MISSING: " + identifier + "\n";
        body += "\n";
    }
    writeReport(reportsFolder, orderName + "-missingPdfsUnique_ISSUES.txt",
                "Missing PDFs \u2013 Unique identifiers per type", orderName, body);
}

}  // namespace ReportWriter

namespace SummaryWriter {

long long reservesNumber(const std::string& reserves) {
    const std::string text = StringExtension::trim(reserves);
    // Checked first because stoll alone would accept leading digits and read "12 boxes" as 12.
    if (!StringExtension::isInteger(text)) return 0;
    try {
        return std::stoll(text);
    } catch (const std::out_of_range&) {
        // Reached by text that passes the integer check but does not fit a long long.
        return 0;
    }
}

std::string summaryJson(std::size_t totalStores, const std::vector<std::string>& mismatchedStores, long long reserves) {
    // The ordered variant keeps keys as inserted; the plain json type would sort them by name.
    nlohmann::ordered_json json;
    json["totalStores"] = totalStores;
    // Set to an array up front, so an empty list is written as [] and not as null or a missing
    // key.
    json["mismatchedStores"] = nlohmann::ordered_json::array();
    for (const std::string& store : mismatchedStores) json["mismatchedStores"].push_back(store);
    json["mismatchedStoresCount"] = mismatchedStores.size();
    json["reserves"] = reserves;
    // Indents by two blanks and leaves non-ASCII text as UTF-8. Invalid UTF-8 in a store name is
    // replaced by U+FFFD; the default handler would throw.
    return json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void write(const fs::path& file, std::size_t totalStores, const std::vector<std::string>& mismatchedStores,
           long long reserves) {
    writeFileAtomically(file.string(), summaryJson(totalStores, mismatchedStores, reserves));
}

}  // namespace SummaryWriter
