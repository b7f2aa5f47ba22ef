/*
 * Turns text into Code 128 modules and the caption under the bars. The width table becomes bit
 * patterns at compile time, so drawing a symbol is a lookup by its value. convert takes the symbol
 * list from shortestCode, which begins with the start symbol and uses code set B alone, then
 * appends the check symbol and the stop pattern. Text that cannot be encoded is refused with an
 * exception before a module is made. makeText works from the raw data and does not validate it.
 */
#include <tp_barcode/barcode_code128.h>

#include <array>

namespace tp_barcode {

namespace {

// Bar and space widths of the symbol values 0 to 106, bar first (ISO/IEC 15417).
constexpr std::array<const char*, 107> kWidths = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "233111"};

// The widths as a pattern number whose lowest bit is the first module.
constexpr uint32_t patternOf(const char* widths) {
    // "212222" sets bits 0, 1, 3, 4, 7 and 8, which is 411. The widths of a symbol add up to 11,
    // so it fits easily in 32 bits.
    uint32_t pattern = 0;
    int bit = 0;
    bool bar = true;
    for (const char* p = widths; *p; ++p) {
        for (int k = 0; k < *p - '0'; ++k) {
            if (bar) pattern |= 1u << bit;
            ++bit;
        }
        bar = !bar;
    }
    return pattern;
}

constexpr std::array<uint32_t, 107> makePatterns() {
    std::array<uint32_t, 107> patterns{};
    for (size_t i = 0; i < kWidths.size(); ++i) patterns[i] = patternOf(kWidths[i]);
    return patterns;
}

constexpr std::array<uint32_t, 107> kPatterns = makePatterns();

constexpr char32_t kFnc1 = 250;

// Value in code set B, or -1 when the character has none.
int valueB(char32_t c) {
    if (c >= 32 && c <= 127) return static_cast<int>(c) - 32;
    switch (c) {
        case 250:
            return 102;  // FNC1
        case 251:
            return 97;  // FNC2
        case 252:
            return 96;  // FNC3
        case 253:
            return 100;  // FNC4
        default:
            return -1;
    }
}

}  // namespace

std::vector<int> BarcodeCode128::shortestCode(const std::u32string& data) const {
    const auto fail = [&](const std::u32string& what) {
        return BarcodeException("Unable to encode \"" + barcodeEncodeUtf8(what) + "\" to " +
                                name() + " Barcode");
    };
    // The scan runs from the end, so the error names the last character without a value, and a
    // trailing FNC1 is met before anything to its left.
    bool onlyFnc1After = true;
    for (size_t i = data.size(); i-- > 0;) {
        const char32_t c = data[i];
        if (valueB(c) < 0) throw fail(std::u32string(1, c));
        // FNC1 is accepted only with some other character after it. "12" followed by two FNC1 is
        // refused, and the message quotes the whole text.
        if (c == kFnc1 && onlyFnc1After) throw fail(data);
        if (c != kFnc1) onlyFnc1After = false;
    }
    std::vector<int> symbols;
    // Empty data gives no symbols, not even a start. convert then draws check value 0 and the
    // stop, 24 modules in all.
    if (data.empty()) return symbols;
    symbols.reserve(data.size() + 1);
    symbols.push_back(kStartB);
    for (char32_t c : data) symbols.push_back(valueB(c));
    return symbols;
}

int BarcodeCode128::checkValue(const std::vector<int>& symbols) {
    long long sum = 0;
    for (size_t i = 0; i < symbols.size(); ++i) {
        // The start symbol and the first character both have weight 1, the next has 2, and so on.
        // "Ab1" gives 104 + 33 + 2 * 66 + 3 * 17 = 320, and 320 % 103 = 11.
        sum += static_cast<long long>(symbols[i]) * static_cast<long long>(i == 0 ? 1 : i);
    }
    return static_cast<int>(sum % 103);
}

Modules BarcodeCode128::convert(const std::u32string& data) const {
    const std::vector<int> symbols = shortestCode(data);
    Modules modules;
    // Eleven modules for each symbol and for the check, then 13 for the stop: "A" has two symbols,
    // so 46.
    modules.reserve(11 * (symbols.size() + 1) + 13);
    for (int value : symbols) add(modules, kPatterns[value], 11);
    add(modules, kPatterns[checkValue(symbols)], 11);
    add(modules, kPatterns[kStop], 11);
    add(modules, 0b11, 2);  // the stop pattern ends in a two-module bar
    return modules;
}

std::vector<BarcodeText> BarcodeCode128::makeText(const std::u32string& data, double fontHeight,
                                                  double height, double, double width,
                                                  double) const {
    std::u32string shown;
    for (char32_t c : data) shown += (c >= 0x20 && c <= 0x7F) ? c : U' ';
    const size_t first = shown.find_first_not_of(U' ');
    // Without the npos test, text of nothing but blanks would make substr throw. The trim touches
    // the caption only; outer spaces in the data are still encoded as bars.
    shown = first == std::u32string::npos
                ? std::u32string()
                : shown.substr(first, shown.find_last_not_of(U' ') - first + 1);
    BarcodeText text;
    text.left = 0;
    text.top = height - fontHeight;
    text.width = width;
    text.height = fontHeight;
    text.text = barcodeEncodeUtf8(shown);
    text.align = BarcodeTextAlign::center;
    return {text};
}

}  // namespace tp_barcode
