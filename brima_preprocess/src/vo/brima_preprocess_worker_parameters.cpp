/*
 * Derives the project folder from the order file paths and tests whether a path contains a given
 * week text.
 */
#include "vo/brima_preprocess_worker_parameters.h"

#include <pkg_core/file_extension.h>

namespace {
// A relative path's last parent is the working folder ".", and the parent of "." is "..".
std::filesystem::path parentOf(const std::filesystem::path& path) {
    const std::filesystem::path name = path.filename();
    if (path.empty() || name == "." || name == "..") return (path / "..").lexically_normal();
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}
}  // namespace

std::filesystem::path BrimaPreprocessWorkerParameters::projectFolder() const {
    // The first file set, in this order, decides: "p/orders/a.csv" gives "p". With none set the
    // result is an empty path.
    for (const auto* file : {&promoStoreFile, &promoActcardFile, &promoOverviewFile}) {
        if (*file) return parentOf(parentOf(**file));
    }
    return {};
}

bool pathHoldsWeek(const std::filesystem::path& file, const std::string& week) {
    // The path as given is tried first, then its resolved form.
    return file.string().find(week) != std::string::npos ||
           FileExtension::resolvedPath(file).find(week) != std::string::npos;
}
