/*
 * Finds the hex of a colour name across six tables and supplies the sorting and clean-up those
 * tables need. A lookup walks the tables in a fixed order and stops at the first hit, so that
 * order decides which table answers for a shared name. Callers get const views; colorsInit() goes
 * through the mutable list to rewrite entries.
 */
#include <pkg_colors/colors.h>
#include <pkg_core/string_extension.h>

#include <algorithm>

#include "color/color_rows.h"

namespace colors_detail {

bool lessIgnoringCase(const ColorEntry& a, const ColorEntry& b) {
    // Strictly less, as std::sort requires: equal names must give false both ways round.
    return StringExtension::compareToIgnoreCase(a.paddedName, b.paddedName) < 0;
}

bool lessByLowerPaddedName(const ColorEntry& a, const ColorEntry& b) {
    return compareByLowerPaddedName(a, b) < 0;
}

std::vector<ColorEntry> sortedEntries(std::span<const ColorRow> rows, EntryLess less) {
    std::vector<ColorEntry> entries;
    entries.reserve(rows.size());
    for (const ColorRow& row : rows) {
        entries.emplace_back(row.hex, row.paddedName, row.shortName);
    }
    // std::sort may reorder rows whose padded names compare equal.
    std::sort(entries.begin(), entries.end(), less);
    return entries;
}

}  // namespace colors_detail

namespace {

// UTF-16 code units of a UTF-8 text, lower-cased as the process tables want it. Bytes that
// are no valid UTF-8 count as Latin-1 characters of their own.
std::u16string lowerCodeUnits(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        char32_t cp = byte;
        size_t length = 1;
        // Bytes outside this range cannot start a multi-byte character, so they stay single
        // characters.
        if (byte >= 0xC2 && byte <= 0xF4) {
            const size_t need = byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
            // Keeps the payload bits of the lead byte. For C3 9C that is 3, and the next byte
            // makes it (3 << 6) | 0x1C = 0xDC, a capital U with umlaut, lower-cased to 0xFC below.
            char32_t value = byte & (need == 2 ? 0x1F : need == 3 ? 0x0F : 0x07);
            // Checked first, so a character cut off at the end of the text is not read past it.
            bool ok = i + need <= text.size();
            for (size_t k = 1; ok && k < need; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                ok = (next & 0xC0) == 0x80;
                value = (value << 6) | (next & 0x3F);
            }
            if (ok && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF)) {
                cp = value;
                length = need;
            }
        }
        // After a failed decode the length is still 1, so the bytes that follow are examined
        // afresh.
        i += length;
        // 0xD7 is the multiplication sign, which sits among the Latin-1 capitals but has no lower
        // case.
        if ((cp >= U'A' && cp <= U'Z') || (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7)) {
            cp += 32;
        }
        if (cp >= 0x10000) {
            // Splits the character into a surrogate pair: U+1F600 becomes D83D DE00. Such
            // characters therefore sort before U+E000 to U+FFFF.
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// The sequence here is the lookup order that aCOLORS() passes on, so moving an entry changes which
// table wins.
std::array<ColorTable*, 6> mutableTables() {
    using namespace colors_detail;
    return {&namedTable(),      &guideCoatedTable(),  &guideUncoatedTable(),
            &cmykCoatedTable(), &cmykUncoatedTable(), &ralTable()};
}

void normalizeHex(ColorEntry& entry) {
    std::string upper = entry.hex;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    // Written only when it changes, so a second call (or readers on another thread) never
    // see a write.
    if (upper != entry.hex) entry.hex = std::move(upper);
}

}  // namespace

const ColorTable& p_named() { return colors_detail::namedTable(); }
const ColorTable& p_guide_coated() { return colors_detail::guideCoatedTable(); }
const ColorTable& p_guide_uncoated() { return colors_detail::guideUncoatedTable(); }
const ColorTable& p_cmyk_coated() { return colors_detail::cmykCoatedTable(); }
const ColorTable& p_cmyk_uncoated() { return colors_detail::cmykUncoatedTable(); }
const ColorTable& p_ral() { return colors_detail::ralTable(); }

const std::array<const ColorTable*, 6>& aCOLORS() {
    static const std::array<const ColorTable*, 6> tables = [] {
        const std::array<ColorTable*, 6> all = mutableTables();
        std::array<const ColorTable*, 6> out{};
        std::copy(all.begin(), all.end(), out.begin());
        return out;
    }();
    return tables;
}

const ColorTable* name2table(std::string_view name) {
    const std::string key(name);
    for (const ColorTable* table : aCOLORS()) {
        if (table->name2hex.contains(key)) return table;
    }
    return nullptr;
}

std::string name2hex(std::string_view name) {
    const ColorTable* table = name2table(name);
    if (table == nullptr) return "";
    // Reads the index, which copied its hex texts when the table was built; colorsInit() rewrites
    // the entries and not these copies.
    const auto it = table->name2hex.find(std::string(name));
    return it == table->name2hex.end() ? "" : it->second;
}

void colorsInit() {
    aCOLORS();
    for (ColorTable* table : mutableTables()) {
        for (ColorEntry& entry : table->colors) normalizeHex(entry);
    }
}

int compareByLowerPaddedName(const ColorEntry& a, const ColorEntry& b) {
    const int order = lowerCodeUnits(a.paddedName).compare(lowerCodeUnits(b.paddedName));
    // compare() promises just a sign, so the result is reduced to -1, 0 or 1.
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}
