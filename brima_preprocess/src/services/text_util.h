#pragma once

#include <cstddef>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

// Lower case of the ASCII letters only; byte positions stay where they were.
std::string asciiLower(std::string_view text);
std::string asciiUpper(std::string_view text);

// A value from the workbook, an order file or the form used as (part of) a file
// name: path separators and ".." would steer the name out of its folder.
std::string safeFileName(std::string_view text);

// Creates an empty private file with a new hidden name beside `target`, for a
// new version of the target to be written whole before it replaces it.
std::filesystem::path makeFileBeside(const std::filesystem::path& target);

// Writes the file whole or not at all: an intermediate file in the target
// folder, renamed over the target when complete.
void writeFileAtomically(const std::string& path, std::string_view bytes);
// The same for the file `name` of the folder open as descriptor `folder`
// (AT_FDCWD: the working folder); failures name the file as `shown`.
void writeFileAtomicallyIn(int folder, const std::string& name, std::string_view bytes,
                           const std::string& shown);
// Leaves the file untouched when it already holds exactly these bytes (and would
// be left as writing it leaves it); otherwise writes it whole as above, a new file
// too. True when written.
bool replaceFileIfChangedIn(int folder, const std::string& name, std::string_view bytes,
                            const std::string& shown);

// Removes from `folder` the hidden intermediates that a killed run left: names
// made by makeFileBeside and the writes above (also the engine's files derived
// from them), whose process is gone. Files of a live process stay; so does
// every other name. Returns how many were removed.
std::size_t removeLeftoverIntermediates(const std::filesystem::path& folder);

// The failure came from a write that found no space left (a full disk or quota).
bool isNoSpaceFailure(std::exception_ptr failure);
