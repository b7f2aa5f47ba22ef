/*
 * Draws an EAN 13 code as 95 modules and lays out its thirteen printed digits. convert and
 * makeText both pass the input through checkLength first, so twelve digits gain their check digit
 * in the bars and in the text alike. barHeight and makeText rely on the module positions convert
 * produces: guards at 0 to 2, 45 to 49 and 92 to 94, with 42 modules of digits between each pair.
 */
#include <tp_barcode/barcode_ean13.h>

#include <array>

namespace tp_barcode {

namespace {

// Module patterns of the digits, first module first.
constexpr std::array<const char*, 10> kCodeL = {"0001101", "0011001", "0010011", "0111101",
                                                "0100011", "0110001", "0101111", "0111011",
                                                "0110111", "0001011"};
constexpr std::array<const char*, 10> kCodeG = {"0100111", "0110011", "0011011", "0100001",
                                                "0011101", "0111001", "0000101", "0010001",
                                                "0001001", "0010111"};
// Each R pattern is the L pattern with its modules inverted, and each G pattern is the R pattern
// read backwards. A change to one table has to be carried into the others.
constexpr std::array<const char*, 10> kCodeR = {"1110010", "1100110", "1101100", "1000010",
                                                "1011100", "1001110", "1010000", "1000100",
                                                "1001000", "1110100"};
// Parity of digits 2 to 7, chosen by the first digit.
constexpr std::array<const char*, 10> kFirstDigitParity = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL",
                                                           "LGLLGG", "LGGLLG", "LGGGLL", "LGLGLG",
                                                           "LGLGGL", "LGGLGL"};

void append(Modules& modules, const char* pattern) {
    for (const char* p = pattern; *p; ++p) modules.push_back(*p == '1');
}

}  // namespace

Modules BarcodeEan13::convert(const std::u32string& input) const {
    const std::u32string data = checkLength(input);
    // This must come before the tables are read, because the digits index them directly.
    // checkLength lets letters through, so "59012341234A" gets this far and fails here on "A".
    for (char32_t c : data) {
        if (c < '0' || c > '9') {
            throw BarcodeException("Unable to encode \"" + barcodeEncodeUtf8(std::u32string(1, c)) +
                                   "\" to " + name() + " Barcode");
        }
    }
    Modules modules;
    modules.reserve(95);
    append(modules, "101");
    // The first digit gets no bars of its own; it is carried by the choice of L or G. For 5 the
    // parity is "LGGLLG", so the second digit uses L and the third uses G.
    const char* parity = kFirstDigitParity[data[0] - '0'];
    for (size_t i = 1; i <= 6; ++i) {
        const int digit = static_cast<int>(data[i] - '0');
        append(modules, parity[i - 1] == 'L' ? kCodeL[digit] : kCodeG[digit]);
    }
    append(modules, "01010");
    for (size_t i = 7; i <= 12; ++i) append(modules, kCodeR[data[i] - '0']);
    append(modules, "101");
    return modules;
}

double BarcodeEan13::barHeight(size_t index, double fontHeight, double height,
                               double textPadding) const {
    const double normal = height - (fontHeight + textPadding);
    // Guard bars reach down into the text line.
    const bool guard = index <= 2 || (index >= 46 && index <= 48) || index >= 92;
    // With height 80, font 16 and padding 4, ordinary bars are 60 high and guard bars 8 + 60 + 4 =
    // 72.
    return guard ? fontHeight / 2 + normal + textPadding : normal;
}

std::vector<BarcodeText> BarcodeEan13::makeText(const std::u32string& input, double fontHeight,
                                                double height, double textPadding, double,
                                                double moduleWidth) const {
    const std::u32string data = checkLength(input);
    std::vector<BarcodeText> texts;
    const double top = height - fontHeight;
    BarcodeText first;
    first.left = 0;
    first.top = top;
    // The first digit stands left of the bars, right-aligned in a box that ends textPadding short
    // of the font height.
    first.width = fontHeight - textPadding;
    first.height = fontHeight;
    first.text = barcodeEncodeUtf8(data.substr(0, 1));
    first.align = BarcodeTextAlign::right;
    texts.push_back(first);

    // The three modules skip the left guard, so each digit box covers the seven modules that
    // encode it.
    double left = leftMargin(fontHeight) + 3 * moduleWidth;
    for (size_t i = 1; i < data.size(); ++i) {
        BarcodeText digit;
        digit.left = left;
        digit.top = top;
        digit.width = 7 * moduleWidth;
        digit.height = fontHeight;
        digit.text = barcodeEncodeUtf8(data.substr(i, 1));
        digit.align = BarcodeTextAlign::center;
        texts.push_back(digit);
        left += 7 * moduleWidth;
        // After the sixth digit with bars, the five modules of the centre guard are skipped too.
        if (i == 6) left += 5 * moduleWidth;
    }
    return texts;
}

}  // namespace tp_barcode
