#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace DirectoryExtension {

// As FileExtension::pathSeparator (creates the QVPaths instance).
std::string pathSeparator();
// As FileExtension::resolvedPath.
std::string resolvedPath(const std::filesystem::path& folder);
std::filesystem::path resolvedDir(const std::filesystem::path& folder);
// path + separator + name, no clean-up.
std::filesystem::path withChild(const std::filesystem::path& folder, std::string_view name);
// Last part of the path; "/a/b/" gives "b".
std::string getName(const std::filesystem::path& folder);
// Which path parts make a file hidden (a part starting with "." or
// "__MACOSX"): any part of its resolved path (FileExtension::isHidden), or
// only those below the listed folder, so a folder inside a hidden one lists.
enum class HiddenParts { anywhere, belowFolder };

// Every non-hidden file below the folder (links not followed, links and
// folders left out) whose extension equals the given one (without dot)
// ignoring case, sorted by path with compareToIgnoreCase. Hidden folders are
// not entered. Throws the file system's error when a folder cannot be listed.
std::vector<std::filesystem::path> getFiles(const std::filesystem::path& folder, std::string_view extension,
                                            HiddenParts hidden = HiddenParts::anywhere);

}  // namespace DirectoryExtension
