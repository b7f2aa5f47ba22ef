#pragma once

#include <pkg_pdflib/media_box.h>
#include <pkg_pdflib/trim_box.h>

#include <array>
#include <map>
#include <string>

class PdiDocument;

// One page of an imported document, with its own cache of pCOS numbers.
class PdiPage {
public:
    PdiPage(PdiDocument& document, int pageIndex) : document_(&document), pageIndex_(pageIndex) {}

    double getHeight() { return _pcos_get_number("/height"); }
    MediaBox getMediaBox();
    TrimBox getTrimBox();
    // The box a viewer shows: TrimBox, else CropBox, else MediaBox, with width and
    // height swapped when /Rotate turns the page by a quarter.
    TrimBox getShownBox();

    // The page's number under "pages[<index>]" + suffix; "null" reads as 0;
    // the largest finite double is answered but never cached.
    double _pcos_get_number(const std::string& suffix);
    // The four numbers of a box key such as "/MediaBox".
    std::array<double, 4> boxOf(const std::string& key);

    PdiDocument& document() const { return *document_; }
    int pageIndex() const { return pageIndex_; }

private:
    PdiDocument* document_;
    int pageIndex_;
    std::map<std::string, double> cache_;
};
