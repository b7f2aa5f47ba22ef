/*
 * Carries text from UTF-8 bytes to positioned bars and labels. The bytes are decoded to code
 * points, the derived encoder turns these into modules, and runs of equal modules are merged into
 * bars scaled to the drawing width. The virtual hooks for margin, bar height and text let an
 * encoder change the layout without repeating this loop.
 */
#include <tp_barcode/barcode_1d.h>

#include <pkg_core/string_extension.h>

namespace tp_barcode {

std::u32string barcodeDecodeUtf8(const std::string& bytes, const std::string& encoderName) {
    std::u32string out;
    const auto fail = [&]() -> BarcodeException {
        return BarcodeException("Unable to encode malformed UTF-8 text to " + encoderName +
                                " Barcode");
    };
    size_t i = 0;
    while (i < bytes.size()) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        // Number of continuation bytes that the lead byte announces.
        int extra = 0;
        char32_t cp = 0;
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            cp = b0 & 0x1F;
            extra = 1;
        } else if ((b0 & 0xF0) == 0xE0) {
            cp = b0 & 0x0F;
            extra = 2;
        } else if ((b0 & 0xF8) == 0xF0) {
            cp = b0 & 0x07;
            extra = 3;
        } else {
            throw fail();
        }
        // Checked before the continuation bytes are read, so a sequence cut off at the end fails
        // instead of reading past it.
        if (i + extra >= bytes.size()) throw fail();
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(bytes[i + k]);
            if ((b & 0xC0) != 0x80) throw fail();
            cp = (cp << 6) | (b & 0x3F);
        }
        // Smallest code point for each count of continuation bytes. It refuses overlong forms: C0
        // 80 decodes to 0, which is below 0x80.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) throw fail();
        out += cp;
        i += extra + 1;
    }
    return out;
}

std::string barcodeEncodeUtf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) StringExtension::appendUtf8(out, c);
    return out;
}

void Barcode1D::add(Modules& modules, uint32_t pattern, int count) {
    // Pattern 6 with count 4 appends false, true, true, false. The count must not exceed 32, the
    // width of the pattern.
    for (int i = 0; i < count; ++i) modules.push_back(((pattern >> i) & 1u) != 0);
}

double Barcode1D::barHeight(size_t, double fontHeight, double height, double textPadding) const {
    // Leaves room for the text below: height 80, font height 16 and padding 4 give 60.
    return height - (fontHeight + textPadding);
}

std::vector<BarcodeItem> Barcode1D::make(const std::string& data, double fontHeight,
                                         double textPadding) const {
    return makeBytes(data, true, fontHeight, kHeight, textPadding, kWidth);
}

std::vector<BarcodeItem> Barcode1D::makeBytes(const std::string& bytes, bool drawText,
                                              double fontHeight, double height, double textPadding,
                                              double width) const {
    const std::u32string data = barcodeDecodeUtf8(bytes, name());
    const Modules modules = convert(data);
    std::vector<BarcodeItem> items;
    // Without modules there is neither bar nor text, and the division below would have a zero
    // divisor.
    if (modules.empty()) return items;

    const double left = leftMargin(fontHeight);
    const double w = (width - left) / static_cast<double>(modules.size());
    size_t start = 0;
    // Each pass emits one run. With four modules 1, 1, 0, 1 of width 50 and no margin, the bars
    // are black at 0 (width 100), white at 100 and black at 150.
    while (start < modules.size()) {
        size_t end = start;
        while (end < modules.size() && modules[end] == modules[start]) ++end;
        BarcodeBar bar;
        // Computed from the module index rather than summed up, so rounding errors do not build up
        // along the code.
        bar.left = left + static_cast<double>(start) * w;
        bar.top = 0;
        bar.width = static_cast<double>(end - start) * w;
        // The whole run takes the height given for its first module.
        bar.height = barHeight(start, fontHeight, height, textPadding);
        bar.black = modules[start];
        items.emplace_back(bar);
        start = end;
    }
    if (drawText) {
        // Text boxes follow the bars, and get the module width so that they can line up with them.
        for (auto& text : makeText(data, fontHeight, height, textPadding, width, w)) {
            items.emplace_back(std::move(text));
        }
    }
    return items;
}

}  // namespace tp_barcode
