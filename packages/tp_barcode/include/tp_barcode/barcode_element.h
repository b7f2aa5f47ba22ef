#pragma once

#include <string>
#include <variant>

namespace tp_barcode {

enum class BarcodeTextAlign { left, center, right };

// Name of an alignment member, as in "BarcodeTextAlign.center".
std::string barcodeTextAlignName(BarcodeTextAlign align);

// A box in drawing units (the drawing is 200 x 80, origin top left).
struct BarcodeElement {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

struct BarcodeBar : BarcodeElement {
    bool black = false;

    // "BarcodeBar [X] left top width height"; a space instead of X for a space.
    std::string toString() const;
};

struct BarcodeText : BarcodeElement {
    std::string text;
    BarcodeTextAlign align = BarcodeTextAlign::center;

    std::string toString() const;
};

using BarcodeItem = std::variant<BarcodeBar, BarcodeText>;

}  // namespace tp_barcode
