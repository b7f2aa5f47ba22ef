#pragma once

#include <filesystem>
#include <optional>
#include <string>

// One week's project folder and the fixed paths inside it. Every member asks
// the file system anew.
class ProjectFolder {
public:
    explicit ProjectFolder(std::filesystem::path directory) : directory_(std::move(directory)) {}

    const std::filesystem::path& directory() const { return directory_; }
    std::filesystem::path runbestandenDir() const;
    std::filesystem::path artworkDir() const;
    std::filesystem::path rapportDir() const;
    std::optional<std::filesystem::path> allStoresFile() const;
    std::optional<std::filesystem::path> modResFile() const;
    // The store workbook: the first ".xlsx" (any case) of the folder itself in
    // name order, leaving out hidden files and "~$" lock files.
    std::optional<std::filesystem::path> xlsxFile() const;
    bool isValid() const;
    // The folder's own name, which heads and names the reports.
    std::string orderNumber() const;

private:
    std::filesystem::path child(const char* suffix) const;
    std::optional<std::filesystem::path> findCsvFile(const std::string& name) const;

    std::filesystem::path directory_;
};
