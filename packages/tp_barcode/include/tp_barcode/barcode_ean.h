#pragma once

#include <tp_barcode/barcode_1d.h>

#include <string>

namespace tp_barcode {

// Length and check-digit rules of the EAN family.
class BarcodeEan : public Barcode1D {
public:
    BarcodeEan(std::string name, size_t length) : Barcode1D(std::move(name)), length_(length) {}

    // Appends the check digit to a text one short of the length, verifies a full one.
    std::u32string checkLength(const std::u32string& data) const;

    // Weights 3, 1, 3, ... from the rightmost character; non-digits are not refused here.
    static char32_t checkSumModulo10(const std::u32string& data);

protected:
    size_t length_;
};

}  // namespace tp_barcode
