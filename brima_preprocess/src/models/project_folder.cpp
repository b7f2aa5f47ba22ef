/*
 * Finds the inputs of a project folder on disk and derives its fixed subfolders and its order
 * number. Lookups answer with an empty optional when a file is absent.
 */
#include "models/project_folder.h"

#include <algorithm>
#include <vector>

#include <pkg_core/directory_extension.h>
#include <pkg_core/file_extension.h>

#include "services/text_util.h"

namespace fs = std::filesystem;

// The suffix is joined as text because it starts with "/": path's own operator/ would take it as
// absolute and drop the project directory.
fs::path ProjectFolder::child(const char* suffix) const { return fs::path(directory_.string() + suffix); }

fs::path ProjectFolder::runbestandenDir() const { return child("/runbestanden"); }
fs::path ProjectFolder::artworkDir() const { return child("/artwork"); }
fs::path ProjectFolder::rapportDir() const { return child("/output/rapport"); }

std::optional<fs::path> ProjectFolder::findCsvFile(const std::string& name) const {
    fs::path file(runbestandenDir().string() + "/" + name);
    std::error_code ec;
    // The error_code overload does not throw, so a file that cannot be examined counts as absent.
    if (fs::is_regular_file(file, ec)) return file;
    return std::nullopt;
}

std::optional<fs::path> ProjectFolder::allStoresFile() const { return findCsvFile("all_stores.csv"); }
std::optional<fs::path> ProjectFolder::modResFile() const { return findCsvFile("mod_res.csv"); }

std::optional<fs::path> ProjectFolder::xlsxFile() const {
    std::error_code ec;
    if (!fs::is_directory(directory_, ec)) return std::nullopt;
    std::vector<fs::path> candidates;
    for (const auto& entry : fs::directory_iterator(directory_, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".") || name.starts_with("~$")) continue;
        if (!asciiLower(name).ends_with(".xlsx")) continue;
        std::error_code fileEc;
        if (!entry.is_regular_file(fileEc)) continue;
        candidates.push_back(entry.path());
    }
    if (candidates.empty()) return std::nullopt;
    // A directory is listed in no set order, so the smallest name makes the choice repeatable. The
    // comparison is by bytes: "B.xlsx" comes before "a.xlsx".
    return *std::min_element(candidates.begin(), candidates.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().string() < b.filename().string();
    });
}

bool ProjectFolder::isValid() const {
    std::error_code ec;
    // The output folder is not required, so a project that has never been run is valid too.
    return fs::is_directory(directory_, ec) && fs::is_directory(runbestandenDir(), ec) &&
           fs::is_directory(artworkDir(), ec);
}

std::string ProjectFolder::orderNumber() const {
    // "." or ".." name no project: take the name of the folder they stand for.
    return DirectoryExtension::getName(FileExtension::resolvedPath(directory_));
}
