#pragma once

#include <tp_barcode/barcode_1d.h>

#include <vector>

namespace tp_barcode {

// Code 128, always in code set B.
class BarcodeCode128 : public Barcode1D {
public:
    static constexpr int kStartB = 104;
    static constexpr int kStop = 106;

    BarcodeCode128() : Barcode1D("CODE 128") {}

    Modules convert(const std::u32string& data) const override;

    // Start symbol B and the value of every character; empty for an empty text.
    std::vector<int> shortestCode(const std::u32string& data) const;

    // The check value of a symbol list (start and first data symbol both weigh 1).
    static int checkValue(const std::vector<int>& symbols);

protected:
    std::vector<BarcodeText> makeText(const std::u32string& data, double fontHeight, double height,
                                      double textPadding, double width,
                                      double moduleWidth) const override;
};

}  // namespace tp_barcode
