/*
 * Decodes UTF-8 leniently and maps case through sorted range tables. A malformed byte travels as
 * its value with the top bit set, and append and the mapping functions write it back unchanged, so
 * a text survives a round trip. The table lookups are binary searches and depend on entries sorted
 * by code point.
 */
#include "unicode_text.h"

#include <pkg_core/string_extension.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace qv_text {

// i must be below s.size(). On success it moves behind the whole sequence: E2 82 AC returns 0x20AC
// and advances by 3. Surrogates in three-byte form are returned like other code points.
char32_t decode(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    auto cont = [&](std::size_t k) -> int {
        // A sequence cut off by the end of the text is treated like one with a wrong continuation
        // byte.
        if (i + k >= s.size()) return -1;
        const auto b = static_cast<unsigned char>(s[i + k]);
        return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
    };
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    if ((b0 & 0xE0) == 0xC0) {
        const int c1 = cont(1);
        if (c1 >= 0) {
            const char32_t cp = ((b0 & 0x1F) << 6) | c1;
            // Overlong forms are not accepted: C0 80 would give 0, so C0 is returned as a marked
            // byte and 80 follows on the next call.
            if (cp >= 0x80) {
                i += 2;
                return cp;
            }
        }
    } else if ((b0 & 0xF0) == 0xE0) {
        const int c1 = cont(1), c2 = c1 >= 0 ? cont(2) : -1;
        if (c2 >= 0) {
            const char32_t cp = ((b0 & 0x0F) << 12) | (c1 << 6) | c2;
            if (cp >= 0x800) {
                i += 3;
                return cp;
            }
        }
    } else if ((b0 & 0xF8) == 0xF0) {
        const int c1 = cont(1), c2 = c1 >= 0 ? cont(2) : -1, c3 = c2 >= 0 ? cont(3) : -1;
        if (c3 >= 0) {
            const char32_t cp = ((b0 & 0x07) << 18) | (c1 << 12) | (c2 << 6) | c3;
            if (cp >= 0x10000 && cp <= 0x10FFFF) {
                i += 4;
                return cp;
            }
        }
    }
    ++i;
    // Marked so append() writes the byte back unchanged.
    return 0x80000000u | b0;
}

void append(std::string& out, char32_t cp) {
    if (cp & 0x80000000u) {
        out += static_cast<char>(cp & 0xFF);
    } else {
        StringExtension::appendUtf8(out, cp);
    }
}

// A malformed byte A0 arrives as 0x800000A0 and so is not mistaken for U+00A0.
bool isSpace(char32_t cp) {
    switch (cp) {
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x20:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
        case 0xFEFF:
            return true;
        default:
            return cp >= 0x2000 && cp <= 0x200A;
    }
}

namespace {

struct CaseRange {
    char32_t first;
    char32_t last;
    // Added to the code point, and may be negative. Only every stride-th character from first on
    // is mapped.
    std::int32_t delta;
    std::uint8_t stride;
};
struct CaseSpecial {
    char32_t cp;
    char32_t to[3];
};

struct CharRange {
    char32_t first;
    char32_t last;
};

#include "unicode_case_tables.inc"

template <std::size_t N>
bool inRanges(char32_t cp, const CharRange (&ranges)[N]) {
    // Finds the first range that starts after cp; the one before it, if there is one, is the only
    // candidate.
    auto range = std::upper_bound(std::begin(ranges), std::end(ranges), cp,
                                  [](char32_t c, const CharRange& r) { return c < r.first; });
    return range != std::begin(ranges) && cp <= (--range)->last;
}

template <std::size_t R, std::size_t S>
void appendMapped(std::string& out, char32_t cp, const CaseRange (&ranges)[R],
                  const CaseSpecial (&specials)[S]) {
    if (cp & 0x80000000u) {
        append(out, cp);
        return;
    }
    // Specials take precedence over the ranges and may write up to three characters; zero entries
    // are unused slots.
    const auto special = std::lower_bound(std::begin(specials), std::end(specials), cp,
                                          [](const CaseSpecial& s, char32_t c) { return s.cp < c; });
    if (special != std::end(specials) && special->cp == cp) {
        for (char32_t m : special->to) {
            if (m) StringExtension::appendUtf8(out, m);
        }
        return;
    }
    // The last range starting at or before cp.
    auto range = std::upper_bound(std::begin(ranges), std::end(ranges), cp,
                                  [](char32_t c, const CaseRange& r) { return c < r.first; });
    if (range != std::begin(ranges)) {
        --range;
        // With first 0x100, stride 2 and delta 1, 0x102 maps to 0x103, while 0x103 itself is left
        // alone.
        if (cp <= range->last && (cp - range->first) % range->stride == 0) {
            cp = static_cast<char32_t>(static_cast<std::int64_t>(cp) + range->delta);
        }
    }
    StringExtension::appendUtf8(out, cp);
}

}  // namespace

// The mark is tested first, so a raw byte is neither ignorable nor cased.
bool isCaseIgnorable(char32_t cp) { return !(cp & 0x80000000u) && inRanges(cp, kCaseIgnorable); }

bool isCased(char32_t cp) { return !(cp & 0x80000000u) && inRanges(cp, kCased); }

void appendLower(std::string& out, char32_t cp) {
    // ASCII is mapped by arithmetic and skips both table searches.
    if (cp < 0x80) {
        out += static_cast<char>(cp >= 'A' && cp <= 'Z' ? cp + 32 : cp);
        return;
    }
    appendMapped(out, cp, kLowerRanges, kLowerSpecials);
}

void appendUpper(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp >= 'a' && cp <= 'z' ? cp - 32 : cp);
        return;
    }
    appendMapped(out, cp, kUpperRanges, kUpperSpecials);
}

}  // namespace qv_text
