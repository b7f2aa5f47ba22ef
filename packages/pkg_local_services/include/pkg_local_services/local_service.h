#pragma once

// The local services the registry knows. The order is fixed: require
// dispatches on it and the members' positions are part of the contract.

#include <array>
#include <string_view>

enum class LocalService {
    brew,
    cpuArchitecture,
    crash,
    exif,
    fileToPreview,
    fileToThumbnail,
    fontInfo,
    javascriptFormatter,
    imageInfo,
    imagesToMovie,
    vaultmereMount,
    pdfCustomColors,
    pdfInfo,
    pdfToJpg,
    pdfToPng,
    pdfToText,
    pdfSplit,
    pngOptimize,
    removeBackground,
    spreadsheet,
    sqlQuery,
    xmlValidator,
};

namespace local_service {

inline constexpr std::size_t count = 22;

// Every member, in order.
const std::array<LocalService, count>& values();

// The member's name ("pdfInfo").
std::string_view name(LocalService member);

// Exact, case-sensitive lookup; an unknown name throws std::invalid_argument.
LocalService fromName(std::string_view memberName);

}  // namespace local_service
