#pragma once

#include <tp_barcode/barcode_element.h>
#include <tp_barcode/barcode_exception.h>

#include <string>
#include <vector>

namespace tp_barcode {

// Base of all encoders: lays out the elements and writes them as SVG.
class Barcode {
public:
    static constexpr double kWidth = 200;
    static constexpr double kHeight = 80;
    static constexpr double kFontHeight = 16;
    static constexpr double kTextPadding = 4;
    static constexpr const char* kColor = "#000000";
    static constexpr const char* kFontFamily = "monospace";

    explicit Barcode(std::string name) : name_(std::move(name)) {}
    virtual ~Barcode() = default;

    const std::string& name() const { return name_; }

    // The whole SVG document for the data; throws BarcodeException when it cannot be encoded.
    std::string toSvg(const std::string& data) const;

    // The elements in drawing order; the data is UTF-8.
    virtual std::vector<BarcodeItem> make(const std::string& data, double fontHeight,
                                          double textPadding) const = 0;

    // "Barcode " followed by the name.
    std::string toString() const { return "Barcode " + name_; }

private:
    std::string name_;
};

// Numbers of the SVG text: five decimals, exact halves away from zero.
std::string barcodeNumber(double value);

// Text escaped for HTML: & < > " ' and /.
std::string barcodeHtmlEscape(const std::string& text);

}  // namespace tp_barcode
