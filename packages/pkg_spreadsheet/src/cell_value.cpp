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
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";

    // Shortest round-trip digits and decimal exponent, then laid out by hand.
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<size_t>(result.ptr - buf));
    std::string sign;
    if (sci.front() == '-') {
        sign = "-";
        sci.remove_prefix(1);
    }
    const size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e)) {
        if (c != '.') digits += c;
    }
    const int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1;  // value = 0.digits x 10^n

    std::string out = sign;
    if (k <= n && n <= 21) {
        out += digits + std::string(static_cast<size_t>(n - k), '0') + ".0";
    } else if (0 < n && n <= 21) {
        out +=
            digits.substr(0, static_cast<size_t>(n)) + "." + digits.substr(static_cast<size_t>(n));
    } else if (-6 < n && n <= 0) {
        out += "0." + std::string(static_cast<size_t>(-n), '0') + digits;
    } else {
        out += digits.substr(0, 1);
        if (k > 1) out += "." + digits.substr(1);
        out += "e";
        out += n - 1 >= 0 ? "+" : "-";
        out += std::to_string(std::abs(n - 1));
    }
    return out;
}

std::string cellValueToText(const CellValue& value) {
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

}  // namespace pkg_spreadsheet
