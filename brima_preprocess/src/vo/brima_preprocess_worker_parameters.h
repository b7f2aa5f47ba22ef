#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <pkg_simple_runner/worker_protocol.h>

// The job's values for one run, copied into the worker. Texts are as typed;
// each step trims what it needs trimmed.
struct BrimaPreprocessWorkerParameters : WorkerParameters {
    std::optional<std::filesystem::path> promoStoreFile;
    std::optional<std::filesystem::path> promoActcardFile;
    std::optional<std::filesystem::path> promoOverviewFile;
    std::string weekNumber;
    std::string orderNumber;
    std::string description;
    std::string reserves;
    bool skipMissingFiles = false;
    bool withAutoRun = false;

    // The parent of the folder of the first chosen file; empty with none.
    std::filesystem::path projectFolder() const;
};

// Whether a chosen file's path holds the week number (trimmed, not empty), as
// chosen or, for a path relative to the working folder, as the whole path.
bool pathHoldsWeek(const std::filesystem::path& file, const std::string& week);
