/*
 * Turns text into integers and finite doubles, and doubles into int64 values. Both parsers trim,
 * take off one sign and then demand that the whole rest be readable, reporting failure as nullopt
 * instead of throwing.
 */
#include "number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace colors_detail {

namespace {

// The range from tab to carriage return also covers line feed, vertical tab and form feed.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    // Larger than any radix used here, so the digit check in parseInteger() rejects the character.
    return 99;
}

}  // namespace

std::string_view trimSpace(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<int64_t> parseInteger(std::string_view text, int radix) {
    text = trimSpace(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (radix == 0) {
        radix = 10;
        // The sign is already gone, so "-0x10" reads as -16. A bare "0x" is too short, stays
        // decimal and fails at the "x".
        if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            radix = 16;
            text.remove_prefix(2);
        }
    }
    if (text.empty()) return std::nullopt;
    // Negative numbers reach one further, to 2^63, so that the smallest int64 can be read.
    const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    uint64_t value = 0;
    for (char c : text) {
        const int d = digitValue(c);
        if (d >= radix) return std::nullopt;
        // Tests before multiplying, so value cannot wrap. In decimal, 922337203685477580 may be
        // followed by a 7 but not by an 8.
        if (value > (limit - static_cast<uint64_t>(d)) / static_cast<uint64_t>(radix)) {
            return std::nullopt;
        }
        value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
    }
    if (negative)
        return value == (uint64_t{1} << 63) ? std::numeric_limits<int64_t>::min()
                                            : -static_cast<int64_t>(value);
    return static_cast<int64_t>(value);
}

std::optional<double> parseFiniteDouble(std::string_view text) {
    text = trimSpace(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Only plain decimal notation: from_chars would also take "inf", "nan" and hex forms.
    bool digit = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-') {
            return std::nullopt;
        }
    }
    // The digit test comes first because front() needs a non-empty text. A second sign is refused
    // here, as from_chars would accept a minus.
    if (!digit || text.front() == 'e' || text.front() == 'E' || text.front() == '+' ||
        text.front() == '-') {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Requires the whole text to be used: "1.5.2" stops after 1.5 and is refused.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

int64_t roundToInt64(double value) {
    if (std::isnan(value)) return 0;
    const double rounded = std::round(value);
    // 2^63 is the first double past the int64 range.
    if (rounded >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    // -2^63 itself fits in int64, hence the strict comparison. Casting a double outside the range
    // would be undefined.
    if (rounded < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(rounded);
}

}  // namespace colors_detail
