/*
 * Turns the items an encoder lays out into one SVG document, and holds the number formatting that
 * the drawing depends on. The black bars are gathered into a single path and the texts into
 * tspans, then both are placed in a fixed frame. Coordinates get five decimals, mostly through an
 * integer fast path, with a slower decimal printer for magnitudes outside its range; both must
 * round alike. The item descriptions at the end use a different, shortest number form.
 */
#include <tp_barcode/barcode.h>

#include <pkg_core/double_extension.h>
#include <pkg_core/string_extension.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <type_traits>

namespace tp_barcode {

namespace {

// The printed expansion: the first six decimals of the exact binary value, then
// rounded by hand: printf would round exact halves to even, the drawing rounds them
// away from zero. Printed to 24 decimals, the first six are exact unless all later
// ones print as zeros (an exact value, or a carry): only then is the whole expansion
// printed.
std::string printedNumber(double value) {
    // Zero loses its sign, so negating a zero width does not print a minus.
    const bool negative = std::signbit(value) && value != 0;
    // The largest double has 309 integer digits; with the point and 80 decimals that is 390
    // characters, so the buffer suffices.
    char buf[512];
    auto printed = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, 24);
    const std::string_view shortForm(buf, static_cast<std::size_t>(printed.ptr - buf));
    // Searches from the seventh decimal on, the first one that does not take part in the result.
    if (shortForm.find_first_not_of('0', shortForm.find('.') + 7) == std::string_view::npos) {
        printed = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, 80);
    }
    std::string s(buf, printed.ptr);
    const size_t dot = s.find('.');
    std::string intPart = s.substr(0, dot);
    std::string frac = s.substr(dot + 1, 5);
    // The sixth decimal alone decides: a 5 there means at least half, whatever follows, and halves
    // go away from zero.
    const bool roundUp = s.size() > dot + 6 && s[dot + 6] >= '5';
    std::string digits = intPart + frac;
    // Carries through trailing nines with the point left out. For 9.999996 the digits 999999 all
    // turn to 0 and a 1 is put in front, giving 1000000, which is split again as 10.00000.
    if (roundUp) {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0) {
            if (digits[i] == '9') {
                digits[i] = '0';
                --i;
            } else {
                ++digits[i];
                break;
            }
        }
        if (i < 0) digits.insert(digits.begin(), '1');
    }
    std::string out = negative ? "-" : "";
    out += digits.substr(0, digits.size() - 5);
    out += '.';
    out += digits.substr(digits.size() - 5);
    return out;
}

// barcodeNumber, added to `out`.
void appendNumber(std::string& out, double value) {
    // A drawing holds a few hundred of these: the usual magnitudes are rounded
    // exactly in integers, value = mantissa / 2^shift, instead of printed long.
    const double magnitude = std::fabs(value);
    // Within these bounds the shift below stays between 13 and 112, and the product needs at most
    // 70 bits, so everything fits the 128-bit integers. Widening the bounds means checking both
    // again.
    if (!(magnitude < 0x1p40) || (magnitude != 0 && magnitude < 0x1p-60)) {
        out += printedNumber(value);
        return;
    }
    // A normal double (zero aside): its 53-bit mantissa and binary exponent.
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    // Puts back the leading 1 bit that a normal double does not store. Zero has no such bit, so it
    // gets mantissa 0 and a shift of 1, which keeps the shift for the half valid.
    const std::uint64_t mantissa = magnitude == 0 ? 0 : (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int shift = magnitude == 0 ? 1 : 1075 - static_cast<int>(bits >> 52);
    const unsigned __int128 product = static_cast<unsigned __int128>(mantissa) * 100000u;
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    // Below 2^40 the hundred-thousandths fit in 64 bits.
    std::uint64_t scaled = static_cast<std::uint64_t>(product >> shift);
    // The bits shifted out are the remainder, and a remainder of exactly half rounds up. 0.015625
    // scales to 1562.5, becomes 1563 and prints as 0.01563.
    if ((product & ((half << 1) - 1)) >= half) ++scaled;
    char digits[32];
    char* const end = digits + sizeof digits;
    char* p = end;
    // Writes the digits from the right, with the point after five of them. At least six are
    // produced, so small values keep their leading zeros: 1563 becomes 0.01563 and 0 becomes
    // 0.00000.
    for (int i = 0; i < 6 || scaled != 0; ++i) {
        if (i == 5) *--p = '.';
        *--p = static_cast<char>('0' + scaled % 10);
        scaled /= 10;
    }
    if (std::signbit(value) && value != 0) *--p = '-';
    out.append(p, end);
}

}  // namespace

std::string barcodeNumber(double value) {
    std::string out;
    appendNumber(out, value);
    return out;
}

std::string barcodeHtmlEscape(const std::string& text) { return StringExtension::escapeMarkup(text, true); }

// The data reaches the encoder through make(), whose exceptions pass to the caller. When it
// returns no items, the result is still a full document with an empty path.
std::string Barcode::toSvg(const std::string& data) const {
    const auto items = make(data, kFontHeight, kTextPadding);
    std::string path;
    std::string spans;
    path.reserve(64 * items.size());
    for (const auto& item : items) {
        if (const auto* bar = std::get_if<BarcodeBar>(&item)) {
            // Encoders also return the spaces between bars as items; they need no ink, and later
            // bars carry absolute positions.
            if (!bar->black) continue;
            path += "M ";
            appendNumber(path, bar->left);
            path += ' ';
            appendNumber(path, bar->top);
            path += " h ";
            appendNumber(path, bar->width);
            path += " v ";
            appendNumber(path, bar->height);
            path += " h ";
            // The negative width leads back to the left edge, and z closes the rectangle.
            appendNumber(path, -bar->width);
            path += " z ";
        } else {
            const auto& text = std::get<BarcodeText>(item);
            const bool right = text.align == BarcodeTextAlign::right;
            const char* anchor = right                                  ? "end"
                                 : text.align == BarcodeTextAlign::left ? "start"
                                                                        : "middle";
            // The x has to match the anchor chosen above: the box's right edge for end, its left
            // edge for start, its middle otherwise.
            const double x = right                                  ? text.left + text.width
                             : text.align == BarcodeTextAlign::left ? text.left
                                                                    : text.left + text.width / 2;
            // SVG places text by its baseline, not its top, so the baseline is set three quarters
            // down the box: top 64 and height 16 give 76.
            const double y = text.top + 0.75 * text.height;
            spans += "<tspan style=\"text-anchor: ";
            spans += anchor;
            spans += "\" x=\"";
            appendNumber(spans, x);
            spans += "\" y=\"";
            appendNumber(spans, y);
            spans += "\">";
            spans += barcodeHtmlEscape(text.text);
            spans += "</tspan>";
        }
    }
    std::string svg;
    svg.reserve(path.size() + spans.size() + 400);
    svg += "<svg viewBox=\"";
    appendNumber(svg, 0);
    svg += ' ';
    appendNumber(svg, 0);
    svg += ' ';
    appendNumber(svg, kWidth);
    svg += ' ';
    appendNumber(svg, kHeight);
    svg += "\" xmlns=\"http://www.w3.org/2000/svg\">";
    svg += "<path d=\"" + path + "\" style=\"fill: " + kColor + "\"/>";
    svg += "<text style=\"fill: " + std::string(kColor) + "; font-family: &quot;" +
           barcodeHtmlEscape(kFontFamily) + "&quot;; font-size: ";
    appendNumber(svg, kFontHeight);
    svg += "px\" x=\"";
    appendNumber(svg, 0);
    svg += "\" y=\"";
    appendNumber(svg, 0);
    svg += "\">" + spans + "</text>";
    svg += "</svg>";
    return svg;
}

namespace {

// Shortest text that reads back as the same number, ".0" on whole values.
std::string diagnosticNumber(double v) { return doubleToString(v); }

std::string boxText(const BarcodeElement& e) {
    return diagnosticNumber(e.left) + " " + diagnosticNumber(e.top) + " " +
           diagnosticNumber(e.width) + " " + diagnosticNumber(e.height);
}

}  // namespace

std::string barcodeTextAlignName(BarcodeTextAlign align) {
    switch (align) {
        case BarcodeTextAlign::left:
            return "left";
        case BarcodeTextAlign::center:
            return "center";
        case BarcodeTextAlign::right:
            return "right";
    }
    // Reached only when the value is none of the enumerators.
    return "center";
}

std::string BarcodeBar::toString() const {
    return std::string("BarcodeBar [") + (black ? "X" : " ") + "] " + boxText(*this);
}

std::string BarcodeText::toString() const {
    return "BarcodeText \"" + text + "\" " + boxText(*this) + " BarcodeTextAlign." +
           barcodeTextAlignName(align);
}

}  // namespace tp_barcode
