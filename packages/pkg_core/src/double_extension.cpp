/*
 * Converts doubles to and from text and rounds them, without depending on the locale. readDouble
 * reads a number at the start of a text and parseDouble builds on it by demanding that the whole
 * text is used. doubleToString gives the shortest text that reads back as the same value; toFixed
 * falls back on it and requireFinite uses it for its messages.
 */
#include <pkg_core/double_extension.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace DoubleExtension {

namespace {

// Called before rounding because a NaN would otherwise reach a cast to long long, which is
// undefined.
void requireFinite(double value, const char* operation) {
    if (!std::isfinite(value)) {
        throw std::domain_error(std::string("Unsupported operation: ") + operation + " of " +
                                doubleToString(value));
    }
}

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool isDigitIn(char c, bool hex) {
    if (c >= '0' && c <= '9') return true;
    // Setting bit 0x20 maps 'A' to 'F' onto 'a' to 'f', so one range check serves both cases.
    const char lower = static_cast<char>(c | 0x20);
    return hex && lower >= 'a' && lower <= 'f';
}

// Whether a number from_chars found out of range is too large (not too small):
// its leading digit position plus its exponent says which, as both limits lie
// hundreds of places away from 1.
bool tooLarge(std::string_view number, bool hex) {
    std::size_t i = 0;
    // Counts the digits before the point, or goes below zero by one for each zero right after it:
    // "123" gives 3, "0.001" gives -2. The exponent is added later, so "1e400" ends at 401 (too
    // large) and "1e-400" at -399 (too small).
    long long magnitude = 0;
    while (i < number.size() && number[i] == '0') ++i;
    const std::size_t whole = i;
    while (i < number.size() && isDigitIn(number[i], hex)) ++i;
    magnitude = static_cast<long long>(i - whole);
    if (i < number.size() && number[i] == '.') {
        ++i;
        if (magnitude == 0) {
            while (i < number.size() && number[i] == '0') ++i, --magnitude;
        }
        while (i < number.size() && isDigitIn(number[i], hex)) ++i;
    }
    // A hexadecimal digit is worth four binary places and the exponent of such a number counts
    // powers of two, so both must be in the same unit before they are added.
    if (hex) magnitude *= 4;
    if (i + 1 < number.size()) {
        std::string_view exponent = number.substr(i + 1);
        const bool negative = exponent.front() == '-';
        if (exponent.front() == '+' || negative) exponent.remove_prefix(1);
        long long e = 0;
        const auto [end, ec] = std::from_chars(exponent.data(), exponent.data() + exponent.size(), e);
        // An exponent that does not even fit 64 bits outweighs the digits, so its sign alone
        // decides.
        if (ec == std::errc::result_out_of_range) return !negative;
        magnitude += negative ? -e : e;
    }
    return magnitude > 0;
}

}  // namespace

// Returns how many characters were used, leading blanks and sign included, or 0 with `out`
// untouched when no number starts here: " -1.5kg" gives 5. A number out of range still counts as
// read and becomes infinity or zero. from_chars also accepts "inf" and "nan", so callers can get
// values that are not finite.
std::size_t readDouble(std::string_view text, double& out) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || negative)) ++i;
    // One sign only: from_chars would take a "-" after it.
    if (i < text.size() && text[i] == '-') return 0;
    // from_chars takes neither a "+" nor the "0x" of a hexadecimal number.
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    bool hex = false;
    double value = 0;
    std::from_chars_result read{first, std::errc::invalid_argument};
    // The prefix is dropped only when hexadecimal digits follow. "0xg" fails here and is then read
    // as the decimal "0", leaving "xg" unused.
    if (last - first > 2 && first[0] == '0' && (first[1] | 0x20) == 'x' && first[2] != '-' &&
        first[2] != '+') {
        read = std::from_chars(first + 2, last, value, std::chars_format::hex);
        hex = read.ec != std::errc::invalid_argument;
        if (hex) first += 2;
    }
    if (!hex) read = std::from_chars(first, last, value, std::chars_format::general);
    if (read.ec == std::errc::invalid_argument) return 0;
    if (read.ec == std::errc::result_out_of_range) {
        // from_chars leaves `value` unchanged when the number is out of range, so the result has
        // to be chosen here.
        value = tooLarge(std::string_view(first, static_cast<std::size_t>(read.ptr - first)), hex)
                    ? HUGE_VAL
                    : 0.0;
    }
    out = negative ? -value : value;
    return static_cast<std::size_t>(read.ptr - text.data());
}

std::optional<double> parseDouble(std::string_view text) {
    double value = 0;
    const std::size_t used = readDouble(text, value);
    // Leading blanks are accepted because readDouble skips them, trailing ones are not: " 1"
    // parses, "1 " does not.
    if (used == 0 || used != text.size()) return std::nullopt;
    return value;
}

std::string toFixed(double value, int decimals) {
    // The largest double has 309 digits before the point, so with a sign and the point 89 decimals
    // still fit. Anything longer is written by doubleToString instead.
    char buf[400];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (res.ec != std::errc()) return doubleToString(value);
    return std::string(buf, res.ptr);
}

// The tolerance does not grow with the values. Above about 8.4 million neighbouring doubles lie
// more than 1e-9 apart, so there only identical values match.
bool equals(double value, double other) { return std::fabs(value - other) < 1e-9; }

// Rounds to six decimals, halves away from zero: 1.23456789 is scaled to 1234567.89, rounded to
// 1234568 and returned as 1.234568.
double toPrecisionV1(double value) {
    requireFinite(value, "toPrecisionV1");
    const double scaled = value * 1000000.0;
    // From 2^53 on a double holds no fraction, so there is nothing to round;
    // going through a 64-bit integer there would clamp and give nonsense.
    if (std::fabs(scaled) >= 9007199254740992.0) return value;
    return static_cast<double>(static_cast<long long>(std::round(scaled))) / 1000000.0;
}

// Maps 0..1 onto 0..255 and wraps values outside instead of clamping: 0.5 gives 128, 2.0 gives 510
// and so 254, -1.0 gives -255 and so 1.
int toInt8(double value) {
    requireFinite(value, "toInt8");
    const double r = std::round(value * 255.0);
    // Wraps like a two's complement integer masked to its low byte.
    const double wrapped = std::fmod(r, 256.0);
    const long long low = static_cast<long long>(wrapped < 0 ? wrapped + 256.0 : wrapped);
    return static_cast<int>(low & 0xFF);
}

}  // namespace DoubleExtension

std::string doubleToString(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Zero is handled apart because only signbit tells -0.0 from 0.0.
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";

    // Shortest round-trip digits, then laid out like the ECMAScript
    // Number-to-String rule (with ".0" added to whole values).
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    std::string out;
    if (sci.front() == '-') {
        out = "-";
        sci.erase(0, 1);
    }
    const auto ePos = sci.find('e');
    std::string digits = sci.substr(0, ePos);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exponent = std::stoi(sci.substr(ePos + 1));
    const int k = static_cast<int>(digits.size());
    // For 150 the scientific text is "1.5e+02", so digits is "15", k is 2 and n is 3. The first
    // branch then pads one zero and gives "150.0".
    const int n = exponent + 1;  // value = 0.digits x 10^n

    if (k <= n && n <= 21) {
        out += digits;
        out.append(static_cast<std::size_t>(n - k), '0');
        out += ".0";
    } else if (0 < n && n <= 21) {
        // The point falls inside the digits: 1.25 has digits "125" and n = 1.
        out += digits.substr(0, static_cast<std::size_t>(n));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        out += "0.";
        // Small values get -n zeros after the point: 0.00015 has n = -3 and so three zeros before
        // "15".
        out.append(static_cast<std::size_t>(-n), '0');
        out += digits;
    } else {
        // Values too large or too small for plain digits keep an exponent: 1e21 has n = 22 and
        // gives "1e+21", 1e-7 has n = -6 and gives "1e-7".
        out += digits.substr(0, 1);
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += exponent >= 0 ? '+' : '-';
        out += std::to_string(std::abs(exponent));
    }
    return out;
}
