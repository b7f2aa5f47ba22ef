#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The folders of "artwork", in scanning order.
enum class ArtworkFolder { type1And2, type4, type5, allStores };

inline constexpr std::array<ArtworkFolder, 4> kArtworkFolders = {
    ArtworkFolder::type1And2, ArtworkFolder::type4, ArtworkFolder::type5, ArtworkFolder::allStores};

std::string_view name(ArtworkFolder folder);
// "type_1_2"
std::string_view folderName(ArtworkFolder folder);
// "ArtworkFolder.type1And2"
std::string toString(ArtworkFolder folder);

// Card types with their size in millimetres. There is no type 3.
enum class PdfType { type1, type2, type4, type5 };

struct PdfTypeInfo {
    int typeNumber;
    int width;
    int height;
};

PdfTypeInfo info(PdfType type);
// "162x65"
std::string sizeText(PdfType type);
// "Type 1 (162x65mm)"
std::string toString(PdfType type);

namespace PdfTypes {
// The type written right before ".pdf" (or "_copyN.pdf") in a file name.
std::optional<PdfType> fromFilename(std::string_view fileName);
}  // namespace PdfTypes

// A file's size and modification time, to tell later whether it was changed.
struct FileStamp {
    std::uintmax_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
    // None when the file cannot be looked at.
    static std::optional<FileStamp> of(const std::filesystem::path& file);
};

// One scanned artwork PDF.
struct ArtworkFile {
    std::filesystem::path file;
    std::optional<PdfType> pdfType;
    std::string size;
    ArtworkFolder folder = ArtworkFolder::type1And2;

    // The file name without its extension contains the identifier (case counts).
    bool matchesIdentifier(std::string_view identifier) const;
    std::string nameWithoutExtension() const;
    std::string toString() const;
};
