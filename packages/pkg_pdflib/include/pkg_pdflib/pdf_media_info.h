#pragma once

#include <pkg_pdflib/trim_box.h>
#include <pkg_pdflib_enums/page_orientation.h>

#include <filesystem>
#include <utility>
#include <vector>

class PdflibWrapper;

// The shown box of every page of a PDF file (PdiPage::getShownBox), in page order.
class PdfMediaInfo {
public:
    explicit PdfMediaInfo(std::vector<TrimBox> trimBoxes = {}) : trimBoxes(std::move(trimBoxes)) {}

    // No pages when the file is missing or no import context can be opened.
    static PdfMediaInfo fromFile(PdflibWrapper& wrapper, const std::filesystem::path& file);

    // Landscape, portrait or unknown (square); throws std::out_of_range for
    // an index outside the pages.
    PageOrientation pageOrientation(int pageIndex) const;

    std::vector<TrimBox> trimBoxes;
};
