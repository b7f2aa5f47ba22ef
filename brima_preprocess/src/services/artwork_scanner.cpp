/*
 * Walks the known artwork folders and lists each PDF whose name tells its type or size. The result
 * follows the order of kArtworkFolders, and each entry remembers its folder.
 */
#include "services/artwork_scanner.h"

#include <array>

#include <pkg_core/directory_extension.h>

#include "services/text_util.h"

namespace fs = std::filesystem;

namespace ArtworkScanner {

std::vector<ArtworkFile> scan(const fs::path& artworkDir) {
    std::vector<ArtworkFile> result;
    std::error_code ec;
    // A missing artwork folder gives an empty list, not an error; a missing subfolder is passed
    // over below.
    if (!fs::is_directory(artworkDir, ec)) return result;
    static constexpr std::array<const char*, 3> sizes = {"65x65", "162x65", "298x298"};
    for (ArtworkFolder folder : kArtworkFolders) {
        const fs::path dir(artworkDir.string() + "/" + std::string(folderName(folder)));
        if (!fs::is_directory(dir, ec)) continue;
        // Only folders below the artwork folder hide their files: a project may lie
        // anywhere, a hidden folder included. Listing errors fail the run.
        for (const fs::path& file : DirectoryExtension::getFiles(dir, "pdf", DirectoryExtension::HiddenParts::belowFolder)) {
            const std::string name = file.filename().string();
            // A recognised type settles the size too, whatever size the name holds.
            if (auto type = PdfTypes::fromFilename(name)) {
                result.push_back({file, type, sizeText(*type), folder});
                continue;
            }
            // Otherwise the first size found in the name counts, without a type. "162x65" does not
            // contain "65x65", so the two do not clash. A name with neither is left out.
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
