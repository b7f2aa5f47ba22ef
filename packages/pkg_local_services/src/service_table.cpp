/*
 * Holds the fixed data of the services, one row per enum member, from the tool to look up to the
 * hint shown when it is missing. serviceRow uses the member's numeric value as the index instead
 * of searching. That works only while the rows follow the enum's order, which is checked when the
 * code is compiled.
 */
#include "service_table.h"

#include <array>

namespace {

using enum LookupOrder;

// Shared by the rows whose tools come from the same package. As LocalServices::require drops
// repeated lines, the text appears once even when several of these tools are missing.
constexpr std::string_view kPoppler =
    "Use 'sudo apt install poppler-utils' to install Poppler PDF utilities.";
constexpr std::string_view kImageMagick =
    "Use 'sudo apt install imagemagick' to install ImageMagick.";
// The two literals join without a line feed, so this is one line and counts as one when repeated
// lines are dropped.
constexpr std::string_view kPreview =
    "Use 'sudo apt install mupdf-tools ffmpeg imagemagick' to install MuPDF, ffmpeg and "
    "ImageMagick.";

// In member order; checked by serviceRow.
constexpr std::array<ServiceRow, local_service::count> kRows = {{
    {LocalService::brew, "brew", "BrewService", "brew", extraFirst, true,
     "https://brew.sh\nUse the instructions to install."},
    {LocalService::cpuArchitecture, "cpuArchitecture", "CpuArchitectureService", "uname",
     extraFirst, true, "Use 'sudo apt install uname' to install."},
    {LocalService::crash, "crash", "CrashService", "", extraFirst, false,
     "Crash service should always throw the first time.\n"
     "Look here: https://en.wikipedia.org/wiki/Crash_(computing)"},
    {LocalService::exif, "exif", "ExifService", "exiftool", extraFirst, false,
     "https://exiftool.org\n"
     "Use 'sudo apt install libimage-exiftool-perl' to install Exiftool."},
    {LocalService::fileToPreview, "fileToPreview", "FileToPreviewService", "mutool", pathFirst,
     true, kPreview},
    {LocalService::fileToThumbnail, "fileToThumbnail", "FileToThumbnailService", "mutool",
     pathFirst, true, kPreview},
    {LocalService::fontInfo, "fontInfo", "FontInfoService", "fc-query", extraFirst, false,
     "Use 'sudo apt install fontconfig' to install font query utility."},
    {LocalService::javascriptFormatter, "javascriptFormatter", "JavascriptFormatterService",
     "astyle", extraFirst, false,
     "Use 'sudo apt install astyle' to install Artistic Style code formatter."},
    {LocalService::imageInfo, "imageInfo", "ImageInfoService", "identify", extraFirst, false,
     kImageMagick},
    {LocalService::imagesToMovie, "imagesToMovie", "ImagesToMovieService", "ffmpeg", pathFirst,
     false, "Use 'sudo apt install ffmpeg to install ffmpeg."},
    {LocalService::vaultmereMount, "vaultmereMount", "VaultmereMountService", "", extraFirst, false,
     ""},
    {LocalService::pdfCustomColors, "pdfCustomColors", "PdfCustomColorsService", "pdftops",
     extraFirst, false, kPoppler},
    {LocalService::pdfInfo, "pdfInfo", "PdfInfoService", "pdfinfo", extraFirst, false, kPoppler},
    {LocalService::pdfToJpg, "pdfToJpg", "PdfToJpgService", "convert", extraFirst, true,
     kImageMagick},
    {LocalService::pdfToPng, "pdfToPng", "PdfToPngService", "convert", extraFirst, true,
     kImageMagick},
    {LocalService::pdfToText, "pdfToText", "PdfToTextService", "pdftotext", extraFirst, false,
     kPoppler},
    {LocalService::pdfSplit, "pdfSplit", "PdfSplitService", "pdfseparate", extraFirst, false,
     kPoppler},
    {LocalService::pngOptimize, "pngOptimize", "PngOptimizeService", "pngquant", extraFirst, false,
     "Use 'sudo apt install pngquant' to install PNG image optimizing utility."},
    {LocalService::removeBackground, "removeBackground", "RemoveBackgroundService", "rembg",
     extraFirst, false,
     "https://github.com/danielgatis/rembg\n"
     "Use 'pip install rembg[cli]' to install rembg,\n"
     "or 'pip install rembg[gpu,cli]' to install rembg with CUDA support."},
    {LocalService::spreadsheet, "spreadsheet", "SpreadsheetService", "soffice", extraFirst, false,
     "Use 'sudo apt install libreoffice' to install LibreOffice."},
    {LocalService::sqlQuery, "sqlQuery", "SqlQueryService", "mono", extraFirst, true,
     "Go to 'https://www.mono-project.com' and follow the directions to install the Mono .NET "
     "framework."},
    {LocalService::xmlValidator, "xmlValidator", "XmlValidatorService", "xmllint", extraFirst,
     false, "Use 'sudo apt install libxml2-utils' to install XML toolkit."},
}};

// Compares the member stored in each row with the row's position, for example brew at 0 and
// cpuArchitecture at 1. Two swapped rows make it false.
constexpr bool rowsInMemberOrder() {
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        if (static_cast<std::size_t>(kRows[i].member) != i) return false;
    }
    return true;
}
// Stops the build when a row is misplaced or left out. The array's length comes from the enum's
// count, so a forgotten last row would be filled with zero values; its member would then be number
// 0, which differs from its index.
static_assert(rowsInMemberOrder(), "service rows must follow the LocalService order");

}  // namespace

// A value cast from outside the enum makes at throw std::out_of_range instead of reading past the
// table. The reference points to static data, so callers may keep it.
const ServiceRow& serviceRow(LocalService member) {
    return kRows.at(static_cast<std::size_t>(member));
}
