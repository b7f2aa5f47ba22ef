#pragma once

#include <tp_barcode/barcode.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tp_barcode {

using Modules = std::vector<bool>;

// Base of the one-dimensional encoders: turns modules into bars and text.
class Barcode1D : public Barcode {
public:
    using Barcode::Barcode;

    std::vector<BarcodeItem> make(const std::string& data, double fontHeight,
                                  double textPadding) const override;

    std::vector<BarcodeItem> makeBytes(const std::string& bytes, bool drawText, double fontHeight,
                                       double height, double textPadding, double width) const;

    // One truth value per module, true for a bar.
    virtual Modules convert(const std::u32string& data) const = 0;

    // Appends the lowest `count` bits of `pattern`, lowest bit first.
    static void add(Modules& modules, uint32_t pattern, int count);

protected:
    // Space left of the bars (the EAN digit in front stands there).
    virtual double leftMargin(double fontHeight) const { return 0; }
    // Bar height of the run starting at module `index`.
    virtual double barHeight(size_t index, double fontHeight, double height,
                             double textPadding) const;
    virtual std::vector<BarcodeText> makeText(const std::u32string& data, double fontHeight,
                                              double height, double textPadding, double width,
                                              double moduleWidth) const = 0;
};

// UTF-8 helpers shared by the encoders.
std::u32string barcodeDecodeUtf8(const std::string& bytes, const std::string& encoderName);
std::string barcodeEncodeUtf8(const std::u32string& text);

}  // namespace tp_barcode
