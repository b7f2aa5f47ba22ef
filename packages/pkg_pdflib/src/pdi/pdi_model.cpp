/*
 * Reads page counts and page boxes from an existing PDF through the PDFlib import calls. An import
 * needs an engine context around it, so PdiScope starts a placeholder document unless the engine
 * already reports a scope other than 0. PdiDocument then opens the file, and PdiPage queries pCOS
 * paths through that document's handle. PdfMediaInfo::fromFile runs this chain and keeps just the
 * resulting boxes. Closing runs in reverse, the import before the scope, and a handle of -1 means
 * closed in both classes.
 */
#include <pkg_pdflib/pdf_media_info.h>
#include <pkg_pdflib/pdflib_wrapper.h>
#include <pkg_pdflib/pdi_document.h>
#include <pkg_pdflib/pdi_page.h>
#include <pkg_pdflib/pdi_scope.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace fs = std::filesystem;

// --- PdiScope --------------------------------------------------------------

std::optional<double> PdiScope::getScope(PdflibWrapper& wrapper) {
    // From version 9 on the scope is read as a number. Older engines give a word, mapped here to
    // the same scale so that callers can test for 0; a word other than these two yields nullopt,
    // which PdiScope::doOpen handles like 0.
    if (wrapper.get_majorversion() >= 9) return wrapper.get_option("scope", "");
    const std::string text = wrapper.get_parameter("scope", 0);
    if (text == "object") return 0.0;
    if (text == "page") return 1.0;
    return std::nullopt;
}

bool PdiScope::doOpen() {
    if (handle_ != -1) doClose();
    const std::optional<double> scope = getScope(wrapper_);
    // NaN compares unequal to 0 and so counts as an existing context.
    if (scope && !(*scope == 0)) {
        // -2 marks a context that was already there: it counts as open, yet fails the >= 0 test in
        // doClose, so a document begun elsewhere is not ended here.
        handle_ = -2;
    } else {
        handle_ = wrapper_.begin_document("", "");
        if (handle_ != -1) wrapper_.begin_page_ext(1, 1, "");
    }
    return handle_ != -1;
}

void PdiScope::doClose() {
    if (handle_ >= 0) {
        // Reset before the engine calls, so that if one of them throws, a repeated doClose does
        // not end the same page and document again.
        handle_ = -1;
        wrapper_.end_page_ext("");
        wrapper_.end_document();
    }
    handle_ = -1;
}

// --- PdiDocument -----------------------------------------------------------

bool PdiDocument::doOpen(const fs::path& file) {
    if (handle_ != -1) doClose();
    std::error_code ec;
    if (!fs::exists(file, ec)) throw std::runtime_error("File not found: " + file.string());
    const std::optional<double> scope = PdiScope::getScope(*wrapper_);
    if (scope && *scope == 0) {
        const std::string text = wrapper_->get_parameter("scope", 0);
        if (text.empty()) {
            throw std::runtime_error(
                "Invalid scope '" + text +
                "'. Please use new Scope().doOpen() to create a valid context.");
        }
    }
    handle_ = wrapper_->open_pdi_document(file.string(), "");
    return handle_ != -1;
}

void PdiDocument::doClose() {
    if (handle_ != -1) {
        const int doc = handle_;
        handle_ = -1;
        wrapper_->close_pdi_document(doc);
    }
}

int PdiDocument::getPageCount() {
    const double count = wrapper_->pcos_get_number(handle_, "length:pages");
    // Casting NaN or infinity to int is undefined, so both are rejected first.
    if (!std::isfinite(count))
        throw std::domain_error("Unsupported operation: page count is not a number");
    return static_cast<int>(std::trunc(count));
}

// --- PdiPage ---------------------------------------------------------------

double PdiPage::_pcos_get_number(const std::string& suffix) {
    const std::string path = "pages[" + std::to_string(pageIndex_) + "]" + suffix;
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    PdflibWrapper& wrapper = document_->wrapper();
    // The type is asked before the value because an entry may be absent: a page without /Rotate
    // has type "null" and reads as 0, while a string or array raises an error. Results are cached
    // under the full path, page index included.
    const std::string type = wrapper.pcos_get_string(document_->handle(), "type:" + path);
    double value;
    if (type == "null") {
        value = 0;
    } else if (type == "number" || type == "boolean") {
        value = wrapper.pcos_get_number(document_->handle(), path);
    } else {
        throw std::runtime_error("Unknown type " + type);
    }
    if (value != std::numeric_limits<double>::max()) cache_.emplace(path, value);
    return value;
}

std::array<double, 4> PdiPage::boxOf(const std::string& key) {
    std::array<double, 4> box{};
    for (std::size_t i = 0; i < box.size(); ++i) box[i] = _pcos_get_number(key + "[" + std::to_string(i) + "]");
    return box;
}

MediaBox PdiPage::getMediaBox() {
    // Two corners become an origin and an extent: 10 20 110 220 gives width 100 and height 200.
    // Reversed corners give negative sizes here, whereas getShownBox takes absolute values.
    const auto [llx, lly, urx, ury] = boxOf("/MediaBox");
    return MediaBox(llx, lly, urx - llx, ury - lly);
}

TrimBox PdiPage::getTrimBox() {
    const auto [llx, lly, urx, ury] = boxOf("/TrimBox");
    return TrimBox(llx, lly, urx - llx, ury - lly);
}

TrimBox PdiPage::getShownBox() {
    PdflibWrapper& wrapper = document_->wrapper();
    const auto present = [&](const char* box) {
        const std::string path = "type:pages[" + std::to_string(pageIndex_) + "]/" + box;
        return wrapper.pcos_get_string(document_->handle(), path) == "array";
    };
    // The first box present as an array wins, so a page with only /CropBox and /MediaBox is
    // measured by /CropBox.
    const std::string box = present("TrimBox")   ? "/TrimBox"
                            : present("CropBox") ? "/CropBox"
                                                 : "/MediaBox";
    const auto [llx, lly, urx, ury] = boxOf(box);
    const double width = std::abs(urx - llx);
    const double height = std::abs(ury - lly);
    const double rotate = _pcos_get_number("/Rotate");
    // Counts clockwise quarter turns as 0 to 3. The fmod keeps the cast in range, and adding 4
    // lifts negative remainders: -90 gives -1, then 3, and 450 gives 90, then 1.
    const long long quarter =
        std::isfinite(rotate)
            ? ((static_cast<long long>(std::fmod(rotate, 360.0)) / 90) % 4 + 4) % 4
            : 0;
    // An odd number of quarter turns swaps the sides, so a 595 x 842 page with /Rotate 90 is
    // reported as 842 x 595.
    if (quarter % 2 == 1) return TrimBox(llx, lly, height, width);
    return TrimBox(llx, lly, width, height);
}

// --- PdfMediaInfo ----------------------------------------------------------

PdfMediaInfo PdfMediaInfo::fromFile(PdflibWrapper& wrapper, const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return PdfMediaInfo();
    PdiScope scope(wrapper);
    if (!scope.doOpen()) return PdfMediaInfo();
    PdiDocument document = scope.getDocument();
    std::vector<TrimBox> boxes;
    try {
        document.doOpen(file);
        const int pages = document.getPageCount();
        for (int index = 0; index < pages; ++index) {
            PdiPage page(document, index);
            boxes.push_back(page.getShownBox());
        }
    } catch (...) {
        // Leave no placeholder document open in the engine behind the failure.
        try {
            document.doClose();
            scope.doClose();
        } catch (...) {
        }
        // Rethrows the error that stopped the reading; a second one raised while closing was
        // swallowed above and cannot replace it.
        throw;
    }
    document.doClose();
    scope.doClose();
    return PdfMediaInfo(std::move(boxes));
}

PageOrientation PdfMediaInfo::pageOrientation(int pageIndex) const {
    if (pageIndex < 0 || static_cast<std::size_t>(pageIndex) >= trimBoxes.size()) {
        // The count is made signed before 1 is subtracted, so an empty list prints "0..-1" instead
        // of a huge unsigned number.
        throw std::out_of_range("Page index " + std::to_string(pageIndex) + " out of range 0.." +
                                std::to_string(static_cast<long long>(trimBoxes.size()) - 1));
    }
    const BoxSize& size = trimBoxes[static_cast<std::size_t>(pageIndex)].size;
    if (size.width > size.height) return PageOrientation::landscape;
    if (size.width < size.height) return PageOrientation::portrait;
    // Reached for square pages and also when a side is NaN, since both comparisons are then false.
    return PageOrientation::unknown;
}
