#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <pkg_pdflib_tokens/pdflib.h>

// The store labels: three barcode SVG files per store, then one PDF with a
// label page per row of the store workbook, sorted by delivery day and store.
class EtikettenPdfBuider {
public:
    using Row = std::vector<std::string>;
    // Writes the label PDF from the tree made for a file it chooses, then puts it in its place;
    // calls the last argument as the first page begins (and fails with what it throws).
    using Play = std::function<void(const std::filesystem::path&,
                                    const std::function<std::shared_ptr<tokens::Pdflib>(const std::filesystem::path&)>&,
                                    const std::function<void()>&)>;

    static void run(const std::filesystem::path& workbook, const std::filesystem::path& labelsFolder,
                    const std::string& weekNumber, const Play& play);

    // Rows after the header, sorted by day order (unknown days first), then by store number as text.
    static std::vector<Row> sortedRows(const std::vector<Row>& sheetRows);

    // The label PDF's tree, placing the barcode files makeBarcodes wrote.
    static std::shared_ptr<tokens::Pdflib> buildTree(const std::vector<Row>& rows,
                                                     const std::filesystem::path& barcodesFolder,
                                                     const std::filesystem::path& labelFile,
                                                     const std::string& weekNumber);

    static std::filesystem::path labelFile(const std::filesystem::path& labelsFolder, const std::string& weekNumber);

    // The label text styles, one stylesheet.
    static std::string sMacro();
};

namespace BarcodesBuilder {
// Code 128 of F and of J and EAN-13 of D for every row, as A_F.svg, A_J.svg, A_D.svg;
// a pick location's file (F not empty) without its human-readable text, unless a
// row fails. A file that already holds the right bytes is left untouched.
void makeBarcodes(const std::vector<EtikettenPdfBuider::Row>& rows, const std::filesystem::path& barcodesFolder);
// barcodes folder + "/" + A + "_" + value + ".svg", kept inside the folder.
std::filesystem::path barcodeFile(const std::filesystem::path& barcodesFolder, const std::string& store,
                                  const std::string& value);
}  // namespace BarcodesBuilder
