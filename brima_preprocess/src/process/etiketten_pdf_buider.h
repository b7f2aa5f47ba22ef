#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <pkg_pdflib_tokens/pdflib.h>

// The store labels: three barcode SVG files per store, then one PDF with a
// label page per row of the store workbook, sorted by delivery day and store.
class EtikettenPdfBuider {
public:
    using Row = std::vector<std::string>;
    // Writes the label PDF from the tree made for a file it chooses, then puts it in its place;
    // calls the last argument as each page begins, with its number from 0 (and fails with
    // what it throws).
    using Play = std::function<void(const std::filesystem::path&,
                                    const std::function<std::shared_ptr<tokens::Pdflib>(const std::filesystem::path&)>&,
                                    const std::function<void(std::size_t)>&)>;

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
// How far makeBarcodes has got, for a label page to wait for the files it places.
class Written {
public:
    // Returns once the files of that row (counted from 0) are written; throws what
    // stopped makeBarcodes before them.
    void waitForRow(std::size_t row);

    // makeBarcodes' side: how many files are written before each row's are all
    // there, then each file written, then the end.
    void start(std::vector<std::size_t> writesBefore);
    void advance();
    void finish(std::exception_ptr failure);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::size_t> writesBefore_;
    std::size_t done_ = 0;
    bool started_ = false;
    bool finished_ = false;
    std::exception_ptr failure_;
};

// Code 128 of F and of J and EAN-13 of D for every row, as A_F.svg, A_J.svg, A_D.svg;
// a pick location's file (F not empty) without its human-readable text, unless a
// row fails. A file that already holds the right bytes is left untouched. The files
// are written in row order, and `written` (when given) is told as they are.
void makeBarcodes(const std::vector<EtikettenPdfBuider::Row>& rows, const std::filesystem::path& barcodesFolder);
void makeBarcodes(const std::vector<EtikettenPdfBuider::Row>& rows, const std::filesystem::path& barcodesFolder,
                  Written* written);
// barcodes folder + "/" + A + "_" + value + ".svg", kept inside the folder.
std::filesystem::path barcodeFile(const std::filesystem::path& barcodesFolder, const std::string& store,
                                  const std::string& value);
}  // namespace BarcodesBuilder
