/*
 * Declares an encoder that adds its own bar pattern, bar heights and text placement to the EAN
 * length and check-digit rules.
 */
#pragma once

#include <tp_barcode/barcode_ean.h>

namespace tp_barcode {

class BarcodeEan13 : public BarcodeEan {
public:
    BarcodeEan13() : BarcodeEan("EAN 13", 13) {}

    Modules convert(const std::u32string& data) const override;

protected:
    // At font height 16 and width 200 the bars share the remaining 184 units.
    double leftMargin(double fontHeight) const override { return fontHeight; }
    double barHeight(size_t index, double fontHeight, double height,
                     double textPadding) const override;
    std::vector<BarcodeText> makeText(const std::u32string& data, double fontHeight, double height,
                                      double textPadding, double width,
                                      double moduleWidth) const override;
};

}  // namespace tp_barcode
