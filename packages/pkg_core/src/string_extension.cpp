/*
 * UTF-8 text helpers for slicing by UTF-16 positions, case mapping, trimming, marker searches and
 * escaping, plus tests for JSON, hex colours and UTF-8 validity. Character-aware helpers walk the
 * text with qv_text::decode, which advances the index itself and lets malformed bytes through,
 * while marker searches compare bytes and isValidUtf8 decodes strictly on its own. The
 * case-insensitive functions lower both sides with toLowerCase before comparing. getRange and
 * stringSlice share utf16Length and unitRange but treat bad positions differently: the first
 * throws, the second clamps.
 */
#include <pkg_core/string_extension.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "unicode_text.h"

namespace StringExtension {

namespace {

// Positions count UTF-16 code units: a character above U+FFFF is two units,
// any other character (and a byte that is no UTF-8) one.
std::size_t unitsOf(char32_t cp) { return cp > 0xFFFF && !(cp & 0x80000000u) ? 2 : 1; }

// "a" followed by U+1F600 has five bytes but a length of 3. The loop has no increment because
// decode moves i.
long long utf16Length(std::string_view text) {
    long long units = 0;
    for (std::size_t i = 0; i < text.size();) units += static_cast<long long>(unitsOf(qv_text::decode(text, i)));
    return units;
}

// The byte offset of a unit position between 0 and the length. A position
// between the two halves of a character stands before that character, so
// texts are never cut inside one.
std::size_t byteOffset(std::string_view text, long long position) {
    long long units = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t next = i;
        const long long after = units + static_cast<long long>(unitsOf(qv_text::decode(text, next)));
        // For "a", U+1F600, "b" and position 2, the second character would end at unit 3, so the
        // loop stops and returns byte 1; position 3 returns byte 5.
        if (after > position) break;
        units = after;
        i = next;
    }
    return i;
}

// The text between two unit positions, 0 <= start <= end <= length.
std::string unitRange(std::string_view text, long long start, long long end) {
    // The subtraction is unsigned, so start must not exceed end or the count would wrap around.
    const std::size_t from = byteOffset(text, start);
    return std::string(text.substr(from, byteOffset(text, end) - from));
}

// A key that orders characters as their UTF-16 code units do: below U+10000 the character
// itself, above it its surrogate pair (D800-DBFF first); a byte that is no UTF-8 counts as
// its own value.
std::uint32_t utf16OrderKey(char32_t cp) {
    if (cp & 0x80000000u) return (cp & 0xFF) << 16;
    // U+1F600 gets the key D800F600, which is below E0000000, the key of U+E000, although its code
    // point is larger.
    if (cp > 0xFFFF) return (std::uint32_t{0xD800} << 16) + (cp - 0x10000);
    return static_cast<std::uint32_t>(cp) << 16;
}

// Feeds each decoded character to f, which appends whatever it maps to. The reserved size is only
// a first guess, since a mapping can lengthen the text.
template <class F>
std::string mapCodePoints(std::string_view text, F f) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) f(out, qv_text::decode(text, i));
    return out;
}

}  // namespace

// Expects a plain code point: U+20AC becomes E2 82 AC. The marked raw bytes that decode returns
// must go through qv_text::append instead.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    // An empty pattern matches at every position, so the loop below would never end.
    if (from.empty()) return;
    std::size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        // Continues behind the inserted text, so a replacement that contains the pattern, such as
        // "a" to "aa", is not replaced again.
        pos += to.size();
    }
}

// Returns one part more than there are separators, keeping empty ones: "a,,b" gives "a", "" and
// "b", and an empty text gives one empty part.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.emplace_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// Positions are UTF-16 units. For "hello", start 2 and end 99 give "llo" because the end is capped
// at the length, while start 3 and end 2 throw.
std::string getRange(std::string_view text, long long start, std::optional<long long> end) {
    const long long n = utf16Length(text);
    // An end below the start is refused like a start beyond the end.
    const long long e = !end ? n : std::min(*end, n);
    if (start < 0 || start > e) {
        throw std::out_of_range("RangeError: start " + std::to_string(start) + " is not in the range 0.." +
                                std::to_string(e));
    }
    return unitRange(text, start, e);
}

// Without the marker the whole text comes back, here and in the four functions that follow. For
// "a/b/c" and "/" they give "b/c", "c", "a", "a/b" and "a/b/" in turn.
std::string afterFirst(std::string_view text, std::string_view marker) {
    const auto i = text.find(marker);
    return std::string(i == std::string_view::npos ? text : text.substr(i + marker.size()));
}

std::string afterLast(std::string_view text, std::string_view marker) {
    const auto i = text.rfind(marker);
    return std::string(i == std::string_view::npos ? text : text.substr(i + marker.size()));
}

std::string beforeFirst(std::string_view text, std::string_view marker) {
    const auto i = text.find(marker);
    return std::string(i == std::string_view::npos ? text : text.substr(0, i));
}

std::string beforeLast(std::string_view text, std::string_view marker) {
    const auto i = text.rfind(marker);
    return std::string(i == std::string_view::npos ? text : text.substr(0, i));
}

std::string beforeLastAndIncluding(std::string_view text, std::string_view marker) {
    const auto i = text.rfind(marker);
    return std::string(i == std::string_view::npos ? text : text.substr(0, i + marker.size()));
}

// The end marker is searched only behind the start marker. If the start is missing the search
// begins at the front, so "1]y" with "[" and "]" still gives "1".
std::string between(std::string_view text, std::string_view start, std::string_view end) {
    return beforeFirst(afterFirst(text, start), end);
}

// The markers are added from the arguments, not copied from the text, so "abc" with "[" and "]"
// becomes "[abc]" even though neither occurs in it.
std::string betweenAndIncluding(std::string_view text, std::string_view start,
                                std::string_view end) {
    return std::string(start) + between(text, start, end) + std::string(end);
}

bool equals(std::string_view text, std::string_view other) { return text == other; }
bool notEquals(std::string_view text, std::string_view other) { return text != other; }

bool equalsIgnoreCase(std::string_view text, std::string_view other) {
    return toLowerCase(text) == toLowerCase(other);
}

bool notEqualsIgnoreCase(std::string_view text, std::string_view other) {
    return !equalsIgnoreCase(text, other);
}

bool containsIgnoreCase(std::string_view text, std::string_view other) {
    return toLowerCase(text).find(toLowerCase(other)) != std::string::npos;
}

// Returns -1, 0 or 1. Both sides are lowered first, so equality here agrees with equalsIgnoreCase
// for well-formed text.
int compareToIgnoreCase(std::string_view text, std::string_view other) {
    // UTF-16 code units, not UTF-8 bytes: a character above U+FFFF (a surrogate pair,
    // D800-DFFF) sorts before U+E000-U+FFFF.
    const std::string a = toLowerCase(text), b = toLowerCase(other);
    // Each side has its own index because characters at the same position may differ in byte
    // length.
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const std::uint32_t x = utf16OrderKey(qv_text::decode(a, i));
        const std::uint32_t y = utf16OrderKey(qv_text::decode(b, j));
        if (x != y) return x < y ? -1 : 1;
    }
    // At least one side is used up here, so when one is a prefix of the other the shorter sorts
    // first.
    const bool aLeft = i < a.size(), bLeft = j < b.size();
    return aLeft == bLeft ? 0 : (aLeft ? 1 : -1);
}

bool notContains(std::string_view text, std::string_view other) {
    return text.find(other) == std::string_view::npos;
}
bool notStartsWith(std::string_view text, std::string_view prefix) {
    return !text.starts_with(prefix);
}
bool notEndsWith(std::string_view text, std::string_view suffix) { return !text.ends_with(suffix); }

// Shortens runs of white space but does not strip the ends: two leading blanks become one. A
// single tab stays a tab, two tabs become a blank.
std::string trimMid(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Option lists and names are ASCII: each byte is a character of its own.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        for (std::size_t i = 0; i < text.size();) {
            std::size_t end = i;
            while (end < text.size() && qv_text::isSpace(static_cast<unsigned char>(text[end]))) ++end;
            if (end == i) {
                out += text[i++];
                continue;
            }
            // A run of white space: two or more become one blank, one stays as is.
            if (end - i >= 2) {
                out += ' ';
            } else {
                out += text[i];
            }
            i = end;
        }
        return out;
    }
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        const char32_t cp = qv_text::decode(text, i);
        if (!qv_text::isSpace(cp)) {
            out.append(text.substr(start, i - start));
            continue;
        }
        // A run of white space: two or more become one blank, one stays as is.
        std::size_t runEnd = i;
        // Starts at 1 for the white space character already decoded above.
        int count = 1;
        for (std::size_t j = i; j < text.size();) {
            if (!qv_text::isSpace(qv_text::decode(text, j))) break;
            // Moves only after a character proved to be white space, so the one that ends the run
            // is left for the next round of the outer loop.
            runEnd = j;
            ++count;
        }
        if (count >= 2) {
            out += ' ';
        } else {
            out.append(text.substr(start, i - start));
        }
        i = runEnd;
    }
    return out;
}

std::string trim(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        if (!qv_text::isSpace(qv_text::decode(text, next))) break;
        begin = next;
    }
    // An ASCII byte is a character of its own wherever it stands, so trailing ASCII
    // spaces go without decoding the text; other endings are decoded from the start.
    std::size_t end = text.size();
    while (end > begin && static_cast<unsigned char>(text[end - 1]) < 0x80 && qv_text::isSpace(text[end - 1])) --end;
    // Done if nothing is left or the last character is ASCII, because the loop above has already
    // shown that it is not white space.
    if (end == begin || static_cast<unsigned char>(text[end - 1]) < 0x80) return std::string(text.substr(begin, end - begin));
    end = begin;
    // The end is set after each character that is not white space, so the last such character
    // wins. For "a" and U+00A0 (bytes 61 C2 A0) it stays at 1.
    for (std::size_t i = begin; i < text.size();) {
        if (!qv_text::isSpace(qv_text::decode(text, i))) end = i;
    }
    return std::string(text.substr(begin, end - begin));
}

std::string trimAll(std::string_view text) { return trimMid(trim(text)); }
// True for an empty text as well as for one made of white space only.
bool isBlank(std::string_view text) { return trimAll(text).empty(); }
bool isNotBlank(std::string_view text) { return !isBlank(text); }

// Only a text of length zero takes the fallback; a single blank is kept.
std::string ifEmpty(std::string_view text, std::string_view fallback) {
    return std::string(text.empty() ? fallback : text);
}

// Accepts one optional sign and at least one ASCII digit: "+5" passes, "-" and "" do not. Length
// is not limited, so a true result does not promise that the value fits an integer type.
bool isInteger(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == text.size()) return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

namespace {

// 0: neither, 1: cased, 2: case-ignorable; for the ASCII fast path of toLowerCase.
int caseClass(char32_t cp) {
    // Tested first, so a character found in both tables counts as case-ignorable.
    if (qv_text::isCaseIgnorable(cp)) return 2;
    return qv_text::isCased(cp) ? 1 : 0;
}

// The table is filled on first use; initialisation of a local static is thread-safe.
const std::array<std::int8_t, 128>& asciiCaseClass() {
    static const std::array<std::int8_t, 128> classes = [] {
        std::array<std::int8_t, 128> out{};
        for (char32_t c = 0; c < 128; ++c) out[c] = static_cast<std::int8_t>(caseClass(c));
        return out;
    }();
    return classes;
}

// A cased letter follows from `i` on, looking through case-ignorable characters.
bool casedFollows(std::string_view text, std::size_t i) {
    while (i < text.size()) {
        const int kind = caseClass(qv_text::decode(text, i));
        if (kind != 2) return kind == 1;
    }
    return false;
}

}  // namespace

std::string toLowerCase(std::string_view text) {
    // ASCII (option lists, keywords) directly; other characters by their code points.
    const auto& ascii = asciiCaseClass();
    std::string out;
    out.reserve(text.size());
    // Whether the last character that is not case-ignorable was cased: a capital sigma
    // after a cased letter and before none lowers to the final form.
    bool afterCased = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) < 0x80) {
            out += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
            const int kind = ascii[static_cast<unsigned char>(c)];
            // A case-ignorable character leaves the flag as it was, so a sigma behind it still
            // sees the cased letter before it.
            if (kind != 2) afterCased = kind == 1;
            ++i;
            continue;
        }
        const char32_t cp = qv_text::decode(text, i);
        if (cp == 0x3A3) {
            // decode has already moved i past the sigma, so the look-ahead starts at the next
            // character. U+0391 U+03A3 ends in the final form U+03C2, while a sigma alone becomes
            // U+03C3.
            appendUtf8(out, afterCased && !casedFollows(text, i) ? 0x3C2 : 0x3C3);
        } else {
            qv_text::appendLower(out, cp);
        }
        // Updated only after the sigma was written, since that choice needs the state before it.
        const int kind = caseClass(cp);
        if (kind != 2) afterCased = kind == 1;
    }
    return out;
}

std::string toUpperCase(std::string_view text) {
    return mapCodePoints(text, [](std::string& out, char32_t cp) { qv_text::appendUpper(out, cp); });
}

// Asks whether upper-casing changes anything, so digits, punctuation and the empty text count as
// upper case.
bool isUpperCase(std::string_view text) { return toUpperCase(text) == text; }

std::string capitalizeFirst(std::string_view text) {
    if (text.empty()) return "";
    std::size_t i = 0;
    // Used only to move i behind the first character, which may take several bytes. Its upper case
    // can be longer: U+00DF becomes "SS".
    qv_text::decode(text, i);
    std::string out = toUpperCase(text.substr(0, i));
    out.append(text.substr(i));
    return out;
}

std::string surround(std::string_view text, std::string_view frame) {
    std::string out(frame);
    out.append(text);
    out.append(frame);
    return out;
}

std::string suffix(std::string_view text, std::string_view ending) {
    return std::string(text) + std::string(ending);
}

std::string removeTrailing(std::string_view text, std::string_view ending) {
    return std::string(text.ends_with(ending) ? text.substr(0, text.size() - ending.size()) : text);
}

std::string slice(std::string_view text, long long start, std::optional<long long> end) {
    return stringSlice(text, start, end);
}

// Each input character is handled once, so the ampersand of an entity just written is not escaped
// again. Ampersand and angle brackets are replaced regardless of the flag.
std::string escapeMarkup(std::string_view text, bool quotesAndSlash) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += quotesAndSlash ? "&quot;" : "\"";
                break;
            case '\'':
                out += quotesAndSlash ? "&#39;" : "'";
                break;
            case '/':
                out += quotesAndSlash ? "&#47;" : "/";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string resolveSoftHyphen(std::string_view text) {
    std::string out(text);
    // A text that is exactly two dashes stays visible instead of turning into a soft hyphen.
    if (out == "--") return out;
    replaceAll(out, "--", "\u00AD");
    return out;
}

std::string camelCaseToDashCase(std::string_view text) {
    // Keeps all-capital words together: "URL" becomes "url" instead of "u-r-l".
    if (isUpperCase(text)) return toLowerCase(text);
    std::string s(text);
    // The longest pattern goes first: "a & b" becomes "ab". Removing " &" first would leave "a b",
    // which ends as "a-b".
    replaceAll(s, " & ", "");
    replaceAll(s, " &", "");
    replaceAll(s, "& ", "");
    s = trimAll(s);
    std::string joined;
    std::size_t pos = 0;
    while (true) {
        const auto blank = s.find(' ', pos);
        // Capitalising each word marks its start for the dash loop below: "my value" becomes
        // "MyValue", then "my-value".
        joined += capitalizeFirst(std::string_view(s).substr(
            pos, blank == std::string::npos ? std::string::npos : blank - pos));
        if (blank == std::string::npos) break;
        pos = blank + 1;
    }
    std::string out;
    for (char c : joined) {
        if (c >= 'A' && c <= 'Z') {
            out += '-';
            out += static_cast<char>(c + 32);
        } else {
            out += c;
        }
    }
    // A leading capital produced a dash in front of the first word.
    if (out.starts_with('-')) out.erase(0, 1);
    // Rejoins the prefix that the loop split: "QVButton" became "q-v-button" and ends as
    // "qv-button".
    if (out.starts_with("q-v-")) out.replace(0, 4, "qv-");
    return out;
}

// Stricter than qv_text::decode, since it also refuses encoded surrogates. An empty text is valid.
bool isValidUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        // Skip plain ASCII eight bytes at a time.
        while (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, s + i, 8);
            // The mask selects the top bit of all eight bytes, so one non-ASCII byte sends the
            // block to the bytewise code.
            if (word & 0x8080808080808080ull) break;
            i += 8;
        }
        if (i >= n) break;
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // i + extra is the index of the sequence's last byte, so a sequence cut off by the end of
        // the text is refused before it is read.
        if (i + extra >= n) return false;
        for (int k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Indexed by the number of continuation bytes, this refuses overlong forms: C0 80 decodes
        // to 0, below the minimum of 0x80.
        static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace StringExtension

// Negative positions count from the end: "hello" with start -3 gives "llo". A start still negative
// after adding the length becomes 0, and a start at or behind the end gives an empty text instead
// of an exception.
std::string stringSlice(std::string_view text, long long start, std::optional<long long> end) {
    const long long n = StringExtension::utf16Length(text);
    if (start < 0) start += n;
    long long e = n;
    if (end) {
        e = *end < 0 ? *end + n : *end;
        e = std::min(n, e);
    }
    start = std::max(start, 0LL);
    if (start >= e) return "";
    return StringExtension::unitRange(text, start, e);
}

bool looksLikeJsonObject(std::string_view text) {
    return text.starts_with('{') && text.ends_with('}');
}

bool looksLikeJsonArray(std::string_view text) {
    return text.starts_with('[') && text.ends_with(']');
}

bool isJsonParsable(std::string_view text) {
    try {
        return nlohmann::json::accept(text);
    } catch (...) {
        return false;
    }
}

// The outer characters are compared first, which spares most plain text a parse. Bare values such
// as "12" and texts with white space around the brackets are refused even though they parse.
bool looksLikeJson(std::string_view text) {
    return (looksLikeJsonObject(text) || looksLikeJsonArray(text)) && isJsonParsable(text);
}

bool looksLikeHexColor(std::string_view text) {
    // Also protects text[0] from an empty text. Three or six digits must follow the "#".
    if (text.size() != 4 && text.size() != 7) return false;
    if (text[0] != '#') return false;
    return std::all_of(text.begin() + 1, text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}
