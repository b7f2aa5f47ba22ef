/*
 * Reads whole numbers and byte sizes from text, giving an empty result instead of throwing when
 * the text does not fit. tryParseBytes finds the first number, takes what follows as the unit and
 * scales by it. tryParseInt narrows the result of tryParse.
 */
#include <pkg_core/double_extension.h>
#include <pkg_core/int_extension.h>
#include <pkg_core/string_extension.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

namespace IntExtension {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t digitRun(std::string_view s, std::size_t from) {
    std::size_t n = 0;
    while (from + n < s.size() && isDigit(s[from + n])) ++n;
    return n;
}

// The first match of [+-]?\d*\.?\d+(?:[eE][+-]?\d+)? in the text, scanned
// by hand: a regular-expression engine may recurse once per digit and run out
// of stack on a long run of digits.
std::optional<std::string> firstNumber(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        std::size_t j = i;
        if (s[j] == '+' || s[j] == '-') ++j;
        const std::size_t whole = digitRun(s, j);
        std::size_t end;
        // A point counts only with a digit after it, so "5." yields "5" and ".5" is a number by
        // itself.
        if (j + whole + 1 < s.size() && s[j + whole] == '.' && isDigit(s[j + whole + 1])) {
            end = j + whole + 1 + digitRun(s, j + whole + 1);
        } else if (whole > 0) {
            end = j + whole;
        } else {
            continue;
        }
        if (end < s.size() && (s[end] == 'e' || s[end] == 'E')) {
            std::size_t k = end + 1;
            if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
            // An "e" without digits after it is left out of the number. In "5EB" the match is "5"
            // and the "E" remains to be read as the unit.
            if (const std::size_t exp = digitRun(s, k); exp > 0) end = k + exp;
        }
        return std::string(s.substr(i, end - i));
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::int64_t> tryParseBytes(std::string_view text) {
    const std::string trimmed = StringExtension::trim(text);
    const auto found = firstNumber(trimmed);
    if (!found) return std::nullopt;
    const std::string& number = *found;
    const auto parsed = DoubleExtension::parseDouble(number);
    if (!parsed) return std::nullopt;
    const double value = *parsed;

    // The number is looked up in the untrimmed text, so `at` is a position in `text` and the unit
    // can be cut from it.
    const auto at = text.find(number);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string unit = StringExtension::trim(text.substr(at + number.size()));
    // A unit is required: "10" gives no result, "10B" gives 10.
    if (unit.empty()) return std::nullopt;

    static constexpr std::string_view kUnits = "BKMGTPEZY";
    char first = unit.front();
    if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 32);
    // The position of the letter is the power of the base: B is 0, K is 1, M is 2. Later letters
    // are not checked, apart from the "i" below.
    const auto power = kUnits.find(first);
    if (power == std::string_view::npos) return std::nullopt;
    // An "i" anywhere in the unit selects 1024: "1.5 KiB" gives 1536, "1.5 kB" gives 1500.
    const double base =
        StringExtension::toLowerCase(unit).find('i') != std::string::npos ? 1024.0 : 1000.0;

    // Fractions of a byte are dropped towards zero. The range check must come before the cast, as
    // casting a double that does not fit is undefined.
    const double bytes = std::trunc(value * std::pow(base, static_cast<double>(power)));
    // 2^63 is the first value that no longer fits.
    if (!std::isfinite(bytes) || bytes >= 9223372036854775808.0 || bytes < -9223372036854775808.0) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(bytes);
}

std::optional<long long> tryParse(std::string_view text) {
    const std::string trimmed = StringExtension::trim(text);
    if (!StringExtension::isInteger(trimmed)) return std::nullopt;
    try {
        return std::stoll(trimmed);
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
}

std::optional<int> tryParseInt(std::string_view text) {
    const std::optional<long long> value = tryParse(text);
    // Compared as long long, before the cast could change the value.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

}  // namespace IntExtension
