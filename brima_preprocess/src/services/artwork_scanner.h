#pragma once

#include <filesystem>
#include <vector>

#include "models/artwork_file.h"

namespace ArtworkScanner {
// The artwork PDFs below the four artwork folders, folder by folder, each
// sorted by path ignoring case. Files without a type or size in their name are
// left out. Hidden files and folders count only below the artwork folder, so a
// project that lies inside a hidden folder still finds its artwork.
std::vector<ArtworkFile> scan(const std::filesystem::path& artworkDir);
}  // namespace ArtworkScanner
