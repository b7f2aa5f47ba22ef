#include "services/artwork_scanner.h"

#include <algorithm>
#include <array>

#include <pkg_core/string_extension.h>

#include "services/text_util.h"

namespace fs = std::filesystem;

namespace {

bool isHiddenPart(const std::string& part) { return part.starts_with(".") || part.starts_with("__MACOSX"); }

bool hiddenBelow(const fs::path& file, const fs::path& root) {
    for (const auto& part : file.lexically_relative(root)) {
        if (isHiddenPart(part.string())) return true;
    }
    return false;
}

std::vector<fs::path> listPdfFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    // Listing errors are the run's failure, not something to skip silently.
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const fs::directory_entry& entry = *it;
        if (entry.is_symlink()) continue;
        const std::string name = entry.path().filename().string();
        if (entry.is_directory()) {
            if (isHiddenPart(name)) it.disable_recursion_pending();
            continue;
        }
        if (!entry.is_regular_file()) continue;
        if (asciiLower(entry.path().extension().string()) != ".pdf") continue;
        if (hiddenBelow(entry.path(), folder)) continue;
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return StringExtension::compareToIgnoreCase(a.string(), b.string()) < 0;
    });
    return files;
}

}  // namespace

namespace ArtworkScanner {

std::vector<ArtworkFile> scan(const fs::path& artworkDir) {
    std::vector<ArtworkFile> result;
    std::error_code ec;
    if (!fs::is_directory(artworkDir, ec)) return result;
    static constexpr std::array<const char*, 3> sizes = {"65x65", "162x65", "298x298"};
    for (ArtworkFolder folder : kArtworkFolders) {
        const fs::path dir(artworkDir.string() + "/" + std::string(folderName(folder)));
        if (!fs::is_directory(dir, ec)) continue;
        for (const fs::path& file : listPdfFiles(dir)) {
            const std::string name = file.filename().string();
            if (auto type = PdfTypes::fromFilename(name)) {
                result.push_back({file, type, sizeText(*type), folder});
                continue;
            }
            for (const char* size : sizes) {
                if (name.find(size) != std::string::npos) {
                    result.push_back({file, std::nullopt, size, folder});
                    break;
                }
            }
        }
    }
    return result;
}

}  // namespace ArtworkScanner
