/*
 * Converts the raw text of workbook parts into numbers, dates and XML trees. The number parsers
 * return none for text they do not accept, so parseNumber can try a whole number, then a real, and
 * throw only when both decline. Date conversion runs on day counts from 1970-01-01, with one
 * function for each direction. XML is parsed inside its own buffer, so parseXml stores the bytes
 * in the part before the tree is built over them.
 */
#include "decode_text.h"

#include <pkg_core/double_extension.h>
#include <pkg_core/string_extension.h>
#include <pkg_spreadsheet/spreadsheet_exception.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

namespace pkg_spreadsheet::detail {

namespace {

// Returns a view into the caller's bytes, empty when there is nothing but whitespace.
std::string_view trimView(std::string_view text) {
    const char* ws = " \t\n\r\f\v";
    const size_t first = text.find_first_not_of(ws);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(ws) - first + 1);
}

}  // namespace

// Gathers the digits unsigned and applies the sign last, because the lowest int64 has a magnitude
// one above the highest. Too large a number gives none rather than wrapping; parseNumber then
// reads "9223372036854775808" as a real.
std::optional<int64_t> parseWhole(std::string_view text) {
    text = trimView(text);
    if (text.empty()) return std::nullopt;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    uint64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // Leaves room for one more digit: whatever passes, times ten plus 9, still fits in 64
        // bits.
        if (magnitude > (UINT64_MAX - 9) / 10) return std::nullopt;
        magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
    }
    if (negative) {
        // The magnitude of INT64_MIN is returned by name, as it cannot be cast to int64_t and then
        // negated.
        if (magnitude > static_cast<uint64_t>(INT64_MAX) + 1) return std::nullopt;
        return magnitude == static_cast<uint64_t>(INT64_MAX) + 1 ? INT64_MIN
                                                                 : -static_cast<int64_t>(magnitude);
    }
    if (magnitude > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<int64_t>(magnitude);
}

std::optional<double> parseReal(std::string_view text) {
    text = trimView(text);
    if (text == "NaN") return std::nan("");
    if (text == "Infinity" || text == "+Infinity") return HUGE_VAL;
    if (text == "-Infinity") return -HUGE_VAL;
    // The sign is taken off by hand because from_chars refuses a leading '+'. A second sign, as in
    // "+-5", then fails the digit test below.
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Only digits, one point and an exponent: from_chars would also take "inf" and "nan".
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.')) {
        return std::nullopt;
    }
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars leaves `value` untouched in this case, so the text has to be read another way.
    if (result.ec == std::errc::result_out_of_range) {
        // Overflow and underflow read as the infinities and zero, as in most readers.
        DoubleExtension::readDouble(text, value);
    } else if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// The order decides what a cell shows: "12" stays whole and shows as "12", "12.0" becomes a real
// and shows as "12.0".
CellValue parseNumber(std::string_view text, const char* what) {
    if (auto whole = parseWhole(text)) return *whole;
    if (auto real = parseReal(text)) return *real;
    throw SpreadsheetException(std::string("Invalid number '") + std::string(text.substr(0, 40)) +
                               "' in " + what);
}

// True only when parsing the text and rendering it again would give the same characters. False is
// merely the cautious answer: "007" and "12.50" would change, but "12.0" is turned down too
// although it would not.
bool showsAsWritten(std::string_view text) {
    const auto digitsFrom = [&text](size_t i) {
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i;
    };
    const size_t whole = text.starts_with('-') ? 1 : 0;
    const size_t point = digitsFrom(whole);
    const size_t wholeDigits = point - whole;
    if (wholeDigits == 0 || (text[whole] == '0' && wholeDigits > 1)) return false;
    if (point == text.size()) {
        // "-0" shows as "0"; 18 digits always fit a whole value.
        return wholeDigits <= 18 && !(whole == 1 && text[whole] == '0');
    }
    if (text[point] != '.') return false;
    const size_t fraction = point + 1;
    if (digitsFrom(fraction) != text.size() || fraction == text.size() || text.back() == '0')
        return false;
    // At most 15 significant digits read back as themselves from the nearest double,
    // and its shortest text is then these digits.
    if (text[whole] != '0') return wholeDigits + (text.size() - fraction) <= 15;
    // Zeros right after the point are not significant digits but do decide the form: 0.000001 has
    // five and stays plain, while with six realToText switches to an exponent.
    size_t zeros = 0;
    while (text[fraction + zeros] == '0') ++zeros;
    return zeros <= 5 && text.size() - fraction - zeros <= 15;
}

// Counts days from 1970-01-01 in the Gregorian calendar, with years starting in March so that a
// leap day comes last. For 1970-01-01 the year becomes 1969, era 4, yoe 369, doy 306 and doe
// 135080; 4 * 146097 + 135080 - 719468 is 0. Month and day are not checked.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted to round down: year -1 gives
    // era -1 and yoe 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

namespace {

// The inverse of daysFromCivil, using the same 400-year eras and March-based years.
void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months counted from March as 0, so 10 and 11 are January and February, which belong to the
    // next calendar year.
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

}  // namespace

std::string isoDateTime(int64_t epochMillis) {
    constexpr int64_t kDay = 86'400'000;
    int64_t days = epochMillis / kDay;
    int64_t rest = epochMillis % kDay;
    // Times before 1970 leave a negative remainder; borrowing a day turns -1 into
    // 1969-12-31T23:59:59.999.
    if (rest < 0) {
        rest += kDay;
        --days;
    }
    int64_t year;
    unsigned month, day;
    civilFromDays(days, year, month, day);
    char buf[64];
    const int hour = static_cast<int>(rest / 3'600'000);
    const int minute = static_cast<int>(rest / 60'000 % 60);
    const int second = static_cast<int>(rest / 1000 % 60);
    const int milli = static_cast<int>(rest % 1000);
    // Other years get a sign and at least six digits, such as +010000.
    if (year >= 0 && year <= 9999) {
        std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02d:%02d:%02d.%03d",
                      static_cast<long long>(year), month, day, hour, minute, second, milli);
    } else {
        std::snprintf(buf, sizeof buf, "%c%06lld-%02u-%02uT%02d:%02d:%02d.%03d",
                      year < 0 ? '-' : '+', static_cast<long long>(year < 0 ? -year : year), month,
                      day, hour, minute, second, milli);
    }
    return buf;
}

void parseXml(XmlPart& part, std::string&& bytes, const std::string& name) {
    if (!StringExtension::isValidUtf8(bytes))
        throw SpreadsheetException("'" + name + "' is not valid UTF-8");
    // The tree points into this buffer, so it must stay alive and unchanged as long as the
    // document is used.
    part.buffer = std::move(bytes);
    parseXmlInPlace(part.doc, part.buffer.data(), part.buffer.size(), kParseOptions, name);
}

// Overwrites `data` while parsing. `base` is added to the reported offset: an error at byte 10 of
// a piece starting at 500 reads as offset 510.
void parseXmlInPlace(pugi::xml_document& doc, char* data, size_t size, unsigned options,
                     const std::string& name, size_t base) {
    const auto result = doc.load_buffer_inplace(data, size, options, pugi::encoding_utf8);
    if (!result) {
        throw SpreadsheetException(
            "'" + name + "' is not well-formed XML: " + result.description() + " at offset " +
            std::to_string(base + static_cast<size_t>(result.offset)));
    }
}

// Joins the node's own value with its direct plain-text children; CDATA and text inside nested
// elements are left out.
std::string valueText(pugi::xml_node node) {
    std::string out = node.value();
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata) out += child.value();
    }
    if (out.find('\r') != std::string::npos) {
        std::string fixed;
        fixed.reserve(out.size());
        for (size_t i = 0; i < out.size(); ++i) {
            // Drops a CR only before an LF, so a lone CR survives.
            if (out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n') continue;
            fixed += out[i];
        }
        out.swap(fixed);
    }
    return out;
}

// Searches depth first below `node`, never testing `node` itself, and gives a null node when
// nothing matches. The name is compared whole, prefix included.
pugi::xml_node firstDescendant(pugi::xml_node node, const char* name) {
    return node.find_node([name](pugi::xml_node n) {
        return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0;
    });
}

}  // namespace pkg_spreadsheet::detail
