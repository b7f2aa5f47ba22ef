#include "unicode_text.h"

#include <pkg_core/string_extension.h>

#include <locale.h>
#include <wctype.h>

namespace qv_text {

char32_t decode(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    auto cont = [&](std::size_t k) -> int {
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

// The C.UTF-8 locale carries the full simple case mapping; it is opened once
// and used only through the _l functions, so the process locale is untouched.
locale_t unicodeLocale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

bool mappable(char32_t cp) { return cp < 0x80000000u && cp <= 0x10FFFF; }

char32_t tableLower(char32_t cp);
char32_t tableUpper(char32_t cp);

}  // namespace

char32_t lower(char32_t cp) {
    if (cp < 0x80 || !mappable(cp)) return cp >= 'A' && cp <= 'Z' ? cp + 32 : cp;
    if (locale_t l = unicodeLocale())
        return static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), l));
    return tableLower(cp);
}

char32_t upper(char32_t cp) {
    if (cp < 0x80 || !mappable(cp)) return cp >= 'a' && cp <= 'z' ? cp - 32 : cp;
    if (locale_t l = unicodeLocale())
        return static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), l));
    return tableUpper(cp);
}

namespace {

char32_t tableLower(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 32;
    if (cp < 0xC0) return cp;
    if ((cp >= 0xC0 && cp <= 0xDE && cp != 0xD7)) return cp + 32;
    if (cp == 0x130) return 'i';
    if (cp == 0x131) return cp;
    if (cp >= 0x100 && cp <= 0x137) return cp | 1;
    if (cp >= 0x139 && cp <= 0x148) return (cp & 1) ? cp + 1 : cp;
    if (cp >= 0x14A && cp <= 0x177) return cp | 1;
    if (cp == 0x178) return 0xFF;
    if (cp >= 0x179 && cp <= 0x17E) return (cp & 1) ? cp + 1 : cp;
    if (cp >= 0x391 && cp <= 0x3AB && cp != 0x3A2) return cp + 32;
    if (cp >= 0x410 && cp <= 0x42F) return cp + 32;
    if (cp >= 0x400 && cp <= 0x40F) return cp + 80;
    return cp;
}

char32_t tableUpper(char32_t cp) {
    if (cp >= 'a' && cp <= 'z') return cp - 32;
    if (cp < 0xE0) return cp == 0xB5 ? 0x39C : cp;
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 32;
    if (cp == 0xFF) return 0x178;
    if (cp == 0x131) return 'I';
    if (cp == 0x130) return cp;
    if (cp >= 0x100 && cp <= 0x137) return cp & ~char32_t{1};
    if (cp >= 0x139 && cp <= 0x148) return (cp & 1) ? cp : cp - 1;
    if (cp >= 0x14A && cp <= 0x177) return cp & ~char32_t{1};
    if (cp >= 0x179 && cp <= 0x17E) return (cp & 1) ? cp : cp - 1;
    if (cp == 0x3C2) return 0x3A3;
    if (cp >= 0x3B1 && cp <= 0x3CB) return cp - 32;
    if (cp >= 0x430 && cp <= 0x44F) return cp - 32;
    if (cp >= 0x450 && cp <= 0x45F) return cp - 80;
    return cp;
}

}  // namespace

}  // namespace qv_text
