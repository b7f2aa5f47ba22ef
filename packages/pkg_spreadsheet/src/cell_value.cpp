/*
 * Turns decoded cell values into the text a sheet shows. The overload for expiring values moves a
 * text out and hands the other kinds to the const overload, which picks by the variant's index and
 * sends reals on to realToText. No state passes between calls; the default style is one shared
 * object built on first use.
 */
#include <pkg_spreadsheet/cell_style.h>
#include <pkg_spreadsheet/cell_value.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace pkg_spreadsheet {

const CellStyle& CellStyle::defaultStyle() {
    static const CellStyle style;
    return style;
}

std::string realToText(double value) {
    // NaN and the infinities must leave first: to_chars writes them without an 'e', and the digit
    // loop below stops only at one.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";

    // Shortest round-trip digits and decimal exponent, then laid out by hand in a buffer
    // of our own: every number cell of a workbook comes through here.
    char sci[64];
    const auto result = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
    const char* p = sci;
    const bool negative = *p == '-';
    if (negative) ++p;
    char digits[32];
    int k = 0;
    for (; *p != 'e'; ++p) {
        if (*p != '.') digits[k++] = *p;
    }
    ++p;
    const bool negativeExponent = *p == '-';
    // from_chars takes no leading '+', so the sign is stepped over here and put back through
    // negativeExponent.
    if (*p == '-' || *p == '+') ++p;
    int exponent = 0;
    std::from_chars(p, result.ptr, exponent);
    // 12.0 arrives as "1.2e+01": digits "12", k = 2, exponent 1, so n = 2 and the point follows
    // both digits. 0.05 gives n = -1, hence one zero after "0.". 1.5e-7 gives n = -6 and falls
    // through to the exponent form.
    const int n = (negativeExponent ? -exponent : exponent) + 1;  // value = 0.digits x 10^n

    char out[80];
    char* o = out;
    if (negative) *o++ = '-';
    const auto put = [&o](const char* from, int count) {
        for (int i = 0; i < count; ++i) *o++ = from[i];
    };
    const auto zeros = [&o](int count) {
        for (int i = 0; i < count; ++i) *o++ = '0';
    };
    if (k <= n && n <= 21) {
        put(digits, k);
        zeros(n - k);
        put(".0", 2);
    } else if (0 < n && n <= 21) {
        put(digits, n);
        *o++ = '.';
        put(digits + n, k - n);
    } else if (-6 < n && n <= 0) {
        put("0.", 2);
        zeros(-n);
        put(digits, k);
    } else {
        *o++ = digits[0];
        if (k > 1) {
            *o++ = '.';
            put(digits + 1, k - 1);
        }
        *o++ = 'e';
        *o++ = n - 1 >= 0 ? '+' : '-';
        o = std::to_chars(o, out + sizeof out, std::abs(n - 1)).ptr;
    }
    return std::string(out, static_cast<size_t>(o - out));
}

std::string cellValueToText(const CellValue& value) {
    // The cases follow the order of the alternatives in CellValue; reordering the variant means
    // renumbering them.
    switch (value.index()) {
        case 1:
            return std::get<std::string>(value);
        case 2:
            return std::to_string(std::get<int64_t>(value));
        case 3:
            return realToText(std::get<double>(value));
        case 4:
            return std::get<bool>(value) ? "true" : "false";
        default:
            return {};
    }
}

std::string cellValueToText(CellValue&& value) {
    if (auto* text = std::get_if<std::string>(&value)) return std::move(*text);
    return cellValueToText(static_cast<const CellValue&>(value));
}

}  // namespace pkg_spreadsheet
