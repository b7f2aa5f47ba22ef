/*
 * Holds the fixed facts about artwork folders and print types, and reads the rest from the files
 * themselves: the type from the end of the file name, the size and modification time from the file
 * system. Folders have two spellings: name() gives the enum member's, used in printed
 * descriptions, and folderName() the one with underscores.
 */
#include "models/artwork_file.h"

#include <regex>

#include <sys/stat.h>

std::string_view name(ArtworkFolder folder) {
    switch (folder) {
        case ArtworkFolder::type1And2: return "type1And2";
        case ArtworkFolder::type4: return "type4";
        case ArtworkFolder::type5: return "type5";
        case ArtworkFolder::allStores: return "allStores";
    }
    return "";
}

std::string_view folderName(ArtworkFolder folder) {
    switch (folder) {
        case ArtworkFolder::type1And2: return "type_1_2";
        case ArtworkFolder::type4: return "type_4";
        case ArtworkFolder::type5: return "type_5";
        case ArtworkFolder::allStores: return "all_stores";
    }
    return "";
}

std::string toString(ArtworkFolder folder) { return "ArtworkFolder." + std::string(name(folder)); }

PdfTypeInfo info(PdfType type) {
    switch (type) {
        case PdfType::type1: return {1, 162, 65};
        case PdfType::type2: return {2, 65, 65};
        case PdfType::type4: return {4, 298, 298};
        case PdfType::type5: return {5, 162, 65};
    }
    // Reached only for a value outside the enum.
    return {0, 0, 0};
}

std::string sizeText(PdfType type) {
    const PdfTypeInfo i = info(type);
    return std::to_string(i.width) + "x" + std::to_string(i.height);
}

std::string toString(PdfType type) {
    const PdfTypeInfo i = info(type);
    return "Type " + std::to_string(i.typeNumber) + " (" + sizeText(type) + "mm)";
}

namespace PdfTypes {

std::optional<PdfType> fromFilename(std::string_view fileName) {
    // The number must stand right before the extension or before a "_copy" suffix: "card_2.pdf"
    // and "card_2_copy3.PDF" both give 2. The patterns are static so that they are compiled once.
    static const std::regex plain(R"(_(\d+)\.pdf$)", std::regex::icase);
    static const std::regex copy(R"(_(\d+)_copy\d+\.pdf$)", std::regex::icase);
    // The match keeps iterators into this string, so it must be a local that outlives the match.
    const std::string name(fileName);
    std::smatch match;
    if (!std::regex_search(name, match, plain) && !std::regex_search(name, match, copy)) {
        return std::nullopt;
    }
    // Compared as text, so "_01.pdf" has no type, and neither has "_3.pdf".
    const std::string digits = match[1].str();
    if (digits == "1") return PdfType::type1;
    if (digits == "2") return PdfType::type2;
    if (digits == "4") return PdfType::type4;
    if (digits == "5") return PdfType::type5;
    return std::nullopt;
}

}  // namespace PdfTypes

std::string ArtworkFile::nameWithoutExtension() const {
    const std::string name = file.filename().string();
    // Only the last extension goes: "a.b.pdf" becomes "a.b", and ".pdf" becomes empty.
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool ArtworkFile::matchesIdentifier(std::string_view identifier) const {
    // Matches anywhere in the name and by case, so "12" also finds "card_123"; an empty identifier
    // matches every file.
    return nameWithoutExtension().find(identifier) != std::string::npos;
}

std::string ArtworkFile::toString() const {
    // The leading :: is needed because the member toString hides the free functions of that name.
    return "ArtworkFile(" + file.filename().string() + ", " + size + ", " + ::toString(folder) + ")";
}

std::optional<FileStamp> FileStamp::of(const std::filesystem::path& file) {
    struct stat status {};
    // stat follows symbolic links, and any failure, such as a missing file, gives no stamp.
    if (::stat(file.c_str(), &status) != 0) return std::nullopt;
    // The time is in nanoseconds, so changes within one second can be told apart: 2 s and 5 ns
    // give 2000000005. Seconds are widened to 64 bits before the multiplication, which would
    // overflow 32.
    return FileStamp{static_cast<std::uintmax_t>(status.st_size),
                     static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}
