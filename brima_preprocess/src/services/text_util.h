#pragma once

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
