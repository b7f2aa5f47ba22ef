#pragma once

// Helpers on file paths, used as if they were members of a file object:
// FileExtension::getName(path). The file need not exist. Paths are kept as
// given (std::filesystem::path does not normalise them).

#include <filesystem>
#include <string>
#include <string_view>

namespace FileExtension {

// "/" on Linux. The first call creates the QVPaths instance (and with it
// the user folders); it throws when that fails.
std::string pathSeparator();

// Absolute, normalised text: relative paths go under the working folder,
// empty and "." parts are dropped, ".." removes itself and the part before
// it (a leading ".." stays). No link is followed. "/a/b/../c/./d/" -> "/a/c/d".
std::string resolvedPath(const std::filesystem::path& file);

// folder + separator + file, then adjacent separator pairs made one.
std::filesystem::path withParent(const std::filesystem::path& file,
                                 const std::filesystem::path& folder);

// Last part of the path split at getPathSeparator(); without extension:
// beforeLast(".") of that part.
std::string getName(const std::filesystem::path& file, bool withExtension = true);
// After the last "." of the name; "" when the name has none.
std::string getExtension(const std::filesystem::path& file);
// Same folder, name without its last extension, then "." + extension
// (a leading "." in the argument is optional). "run.csv" -> "./run.gui".
std::filesystem::path changeExtension(const std::filesystem::path& file,
                                      std::string_view extension);
// "\\" when the path holds a backslash, else "/".
std::string getPathSeparator(const std::filesystem::path& file);

// Some part of the resolved path starts with "." or is "__MACOSX".
bool isHidden(const std::filesystem::path& file);
bool isNotHidden(const std::filesystem::path& file);

// Deletes an existing file and returns true; false when there is none.
// File-system errors are thrown (std::filesystem::filesystem_error).
bool deleteSyncIfExists(const std::filesystem::path& file);
// Moves the file to newPath (replacing a file there): a rename, or across
// file systems a copy beside newPath renamed over it, then the source
// deleted; false when the file does not exist. A failed copy leaves the source.
bool renameSyncSafe(const std::filesystem::path& file, const std::filesystem::path& newPath);

}  // namespace FileExtension
