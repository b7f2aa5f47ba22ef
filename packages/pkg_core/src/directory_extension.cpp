/*
 * Folder-side counterparts of the file path helpers, plus a recursive search for files by
 * extension. Separator and path resolving are handed to FileExtension, so files and folders follow
 * the same rules. getFiles walks the tree, collects the matches and sorts them at the end.
 */
#include <pkg_core/directory_extension.h>
#include <pkg_core/file_extension.h>
#include <pkg_core/string_extension.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace DirectoryExtension {

std::string pathSeparator() { return FileExtension::pathSeparator(); }

std::string resolvedPath(const fs::path& folder) { return FileExtension::resolvedPath(folder); }

fs::path resolvedDir(const fs::path& folder) { return fs::path(resolvedPath(folder)); }

fs::path withChild(const fs::path& folder, std::string_view name) {
    return fs::path(folder.string() + "/" + std::string(name));
}

std::string getName(const fs::path& folder) {
    std::string path = folder.string();
    std::string name = StringExtension::afterLast(path, "/");
    // A path ending in "/" has nothing after its last separator, so one slash is dropped and the
    // search repeated: "/a/b/" gives "" first, then "b".
    if (name.empty() && path.ends_with('/')) {
        path.pop_back();
        name = StringExtension::afterLast(path, "/");
    }
    return name;
}

std::vector<fs::path> getFiles(const fs::path& folder, std::string_view extension, HiddenParts hidden) {
    const auto hiddenPart = [](const fs::path& part) {
        const std::string name = part.string();
        return name.starts_with(".") || name.starts_with("__MACOSX");
    };
    std::vector<fs::path> files;
    // The child "x" is never looked up; it puts a "/" after the folder, so the check covers the
    // folder itself and every folder above it.
    if (hidden == HiddenParts::anywhere && FileExtension::isHidden(folder / "x")) return files;
    for (fs::recursive_directory_iterator it(folder), end; it != end; ++it) {
        const fs::path& file = it->path();
        // Everything below a hidden folder is hidden as well.
        if (hiddenPart(file.filename())) {
            std::error_code ec;
            // Skipping the entry alone would not stop the iterator from descending into it on the
            // next step.
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        // symlink_status: links are neither followed nor listed.
        if (!fs::is_regular_file(it->symlink_status())) continue;
        if (!StringExtension::equalsIgnoreCase(FileExtension::getExtension(file), extension))
            continue;
        files.push_back(file);
    }
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return StringExtension::compareToIgnoreCase(a.string(), b.string()) < 0;
    });
    return files;
}

}  // namespace DirectoryExtension
