/*
 * Reads sheet rows straight from their XML text, without building a tree, and hands each finished
 * row to a callback. Scanner moves one position through the text: run takes the top-level
 * elements, rowContent the cells of a row, and cellContent what a cell holds, all of them resting
 * on skipText and tag. It knows only part of XML and answers false as soon as something falls
 * outside it, so that the full parser can take over. Names and raw values are views into the text,
 * which must outlive the scan.
 */
#include "sheet_rows_scanner.h"

#include <pkg_core/string_extension.h>

#include <cstdint>
#include <cstring>

namespace pkg_spreadsheet {

// Clearing keeps the strings' memory, which is the point of using the same cells again for row
// after row.
void CellXml::reset() {
    r.clear();
    t.clear();
    s.clear();
    v.clear();
    text.clear();
    hasR = hasT = hasS = hasChildNodes = hasV = hasF = hasText = false;
}

// `count` says how many cells belong to the row; entries behind it are left from a longer row and
// mean nothing. The reference holds until the next call, which may have to move the cells.
CellXml& RowXml::addCell() {
    if (count == cells.size()) cells.emplace_back();
    CellXml& cell = cells[count++];
    cell.reset();
    return cell;
}

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Characters that end a tag or attribute name.
struct NameStops {
    bool stop[256] = {};
    constexpr NameStops() {
        // Since '!' and '?' end a name at once, tag finds an empty name in comments, CDATA
        // sections and processing instructions and fails, which leaves them to the full parser.
        for (const char c : {' ', '\t', '\n', '\r', '>', '/', '=', '<', '!', '?', '\0'}) {
            stop[static_cast<unsigned char>(c)] = true;
        }
    }
};
// The table is built at compile time and indexed by the unsigned byte, so testing a character is
// one lookup.
constexpr NameStops kNameStops;

inline bool endsName(char c) { return kNameStops.stop[static_cast<unsigned char>(c)]; }

// A character reference names a character XML allows: not NUL, no surrogate.
bool appendUtf8(std::string& out, uint32_t cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    StringExtension::appendUtf8(out, cp);
    return true;
}

// Appends raw XML text decoded: references resolved, line ends made LF (an attribute's
// white space made blanks), as the full parser does. False on a malformed reference.
bool appendDecoded(std::string& out, std::string_view raw, bool attribute) {
    // On false, `out` may already hold part of the text; the callers give up the scan then.
    size_t i = 0;
    while (i < raw.size()) {
        // Copy the plain stretch in one go.
        size_t plain = i;
        while (plain < raw.size()) {
            const char p = raw[plain];
            if (p == '&' || p == '\r' || (attribute && (p == '\n' || p == '\t'))) break;
            ++plain;
        }
        if (plain > i) {
            out.append(raw.data() + i, plain - i);
            i = plain;
            if (i >= raw.size()) break;
        }
        const char c = raw[i];
        if (c == '\r') {
            out += attribute ? ' ' : '\n';
            // A CR LF pair counts as one line end: both characters are taken and one is written,
            // in an attribute a single blank.
            i += i + 1 < raw.size() && raw[i + 1] == '\n' ? 2 : 1;
            continue;
        }
        if (attribute && (c == '\n' || c == '\t')) {
            out += ' ';
            ++i;
            continue;
        }
        if (c != '&') {
            out += c;
            ++i;
            continue;
        }
        // Without a semicolon `ref` stays empty, matches none of the names below and ends in the
        // final false.
        const size_t semi = raw.find(';', i);
        const std::string_view ref =
            semi == std::string_view::npos ? std::string_view() : raw.substr(i + 1, semi - i - 1);
        if (ref == "lt") {
            out += '<';
        } else if (ref == "gt") {
            out += '>';
        } else if (ref == "amp") {
            out += '&';
        } else if (ref == "quot") {
            out += '"';
        } else if (ref == "apos") {
            out += '\'';
        } else if (ref.size() >= 2 && ref[0] == '#') {
            uint32_t cp = 0;
            const bool hex = ref[1] == 'x';
            const std::string_view digits = ref.substr(hex ? 2 : 1);
            // Eight digits fit in 32 bits, in hex up to FFFFFFFF and in decimal up to 99999999, so
            // the sum below cannot wrap round before appendUtf8 checks its range.
            if (digits.empty() || digits.size() > 8) return false;
            for (char d : digits) {
                int value;
                if (d >= '0' && d <= '9') {
                    value = d - '0';
                } else if (hex && d >= 'a' && d <= 'f') {
                    value = d - 'a' + 10;
                } else if (hex && d >= 'A' && d <= 'F') {
                    value = d - 'A' + 10;
                } else {
                    return false;
                }
                // For "&#x41;" this gives 4 * 16 + 1 = 65, the letter A, the same as "&#65;".
                cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(value);
            }
            if (!appendUtf8(out, cp)) return false;
        } else {
            // Anything else is left as written; leave such text to the full parser.
            return false;
        }
        i = semi + 1;
    }
    return true;
}

// Value texts read CR LF as LF, also where the CR came from a character reference.
void dropCrBeforeLf(std::string& text) {
    // Most texts have no CR at all and are left untouched, without a copy.
    if (text.find('\r') == std::string::npos) return;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    text.swap(out);
}

// Both views point into the scanned text; `raw` is what stands between the quotes, with its
// references still unresolved.
struct Attribute {
    std::string_view name;
    std::string_view raw;
};

class Scanner {
public:
    explicit Scanner(std::string_view text) : s_(text) {}

    // Expects a plain sequence of elements, so an end tag at this level makes it fail. Reaching
    // the end of the text between elements is the one way to succeed.
    bool run(const std::function<void(const RowXml&)>& onRow) {
        while (true) {
            skipText();
            if (pos_ >= s_.size()) return true;
            bool closing, selfClosing;
            std::string_view name;
            if (!tag(closing, name, selfClosing) || closing) return false;
            if (name == "row") {
                // row_ is used again for each row, so a callback that wants to keep anything must
                // copy it.
                row_.count = 0;
                row_.hasR = false;
                row_.r.clear();
                // The attributes have to be read before rowContent, whose first call of tag
                // overwrites attributes_. Of several equal names the first one counts.
                for (const Attribute& a : attributes_) {
                    if (a.name == "r" && !row_.hasR) {
                        row_.hasR = true;
                        if (!appendDecoded(row_.r, a.raw, true)) return false;
                    }
                }
                if (!selfClosing && !rowContent()) return false;
                // Called only when the whole row has been read, so no half-read row is handed
                // over. A self-closing row is reported too, with no cells.
                onRow(row_);
            } else if (!selfClosing && !skipElement(name)) {
                return false;
            }
        }
    }

private:
    // Text runs in a sheet are short: a plain loop beats a library search here.
    void skipText() {
        const char* p = s_.data() + pos_;
        const char* end = s_.data() + s_.size();
        while (p < end && *p != '<') ++p;
        pos_ = static_cast<size_t>(p - s_.data());
    }

    // A start or end tag at pos_; its attributes go to attributes_. Works on local
    // pointers: this runs for every tag of a sheet.
    bool tag(bool& closing, std::string_view& name, bool& selfClosing) {
        const char* const base = s_.data();
        const char* const end = base + s_.size();
        const char* p = base + pos_;
        // pos_ changes only where a tag has been read completely; a failed call leaves it at the
        // '<'.
        if (p >= end || *p != '<') return false;
        ++p;
        closing = p < end && *p == '/';
        if (closing) ++p;
        const char* start = p;
        while (p < end && !endsName(*p)) ++p;
        if (p == start) return false;
        name = std::string_view(start, static_cast<size_t>(p - start));
        attributes_.clear();
        selfClosing = false;
        while (true) {
            while (p < end && isSpace(*p)) ++p;
            if (p >= end) return false;
            if (*p == '>') {
                pos_ = static_cast<size_t>(p + 1 - base);
                return true;
            }
            // An end tag may have blanks before its '>' but nothing else.
            if (closing) return false;
            if (*p == '/') {
                if (p + 1 >= end || p[1] != '>') return false;
                pos_ = static_cast<size_t>(p + 2 - base);
                selfClosing = true;
                return true;
            }
            start = p;
            while (p < end && !endsName(*p)) ++p;
            if (p == start) return false;
            const std::string_view attrName(start, static_cast<size_t>(p - start));
            while (p < end && isSpace(*p)) ++p;
            if (p >= end || *p != '=') return false;
            ++p;
            while (p < end && isSpace(*p)) ++p;
            if (p >= end || (*p != '"' && *p != '\'')) return false;
            const char quote = *p++;
            start = p;
            while (p < end && *p != quote && *p != '<') ++p;
            if (p >= end || *p != quote) return false;
            attributes_.push_back(
                {attrName, std::string_view(start, static_cast<size_t>(p - start))});
            ++p;
        }
    }

    // Everything up to the end tag of an element just opened, with nothing kept.
    bool skipElement(std::string_view name) {
        // The open names are kept in a list rather than by recursion, so deep nesting cannot
        // exhaust the call stack. Each end tag must match the innermost open name.
        std::vector<std::string_view> open{name};
        while (!open.empty()) {
            skipText();
            bool closing, selfClosing;
            std::string_view inner;
            if (!tag(closing, inner, selfClosing)) return false;
            if (closing) {
                if (inner != open.back()) return false;
                open.pop_back();
            } else if (!selfClosing) {
                open.push_back(inner);
            }
        }
        return true;
    }

    bool rowContent() {
        while (true) {
            skipText();
            bool closing, selfClosing;
            std::string_view name;
            if (!tag(closing, name, selfClosing)) return false;
            // Cells and other children take their own end tags with them, so one met here can only
            // belong to the row.
            if (closing) return name == "row";
            if (name != "c") {
                if (!selfClosing && !skipElement(name)) return false;
                continue;
            }
            CellXml& cell = row_.addCell();
            for (const Attribute& a : attributes_) {
                // The three attributes wanted have names of one letter, so a length test sorts out
                // the rest before any comparison.
                if (a.name.size() != 1) continue;
                const char n = a.name[0];
                bool* has = n == 'r'   ? &cell.hasR
                            : n == 't' ? &cell.hasT
                            : n == 's' ? &cell.hasS
                                       : nullptr;
                if (!has || *has) continue;
                *has = true;
                std::string& value = n == 'r' ? cell.r : n == 't' ? cell.t : cell.s;
                if (!appendDecoded(value, a.raw, true)) return false;
            }
            // Again the attributes come first, because cellContent reads further tags into the
            // same list. A self-closing cell keeps its content flags false.
            if (!selfClosing && !cellContent(cell)) return false;
        }
    }

    // The children of a <c>: the first direct <v> and the first <t> at any depth keep
    // their direct text.
    bool cellContent(CellXml& cell) {
        // A failed quick attempt has changed neither pos_ nor the cell, so the loop below starts
        // from the same place.
        if (quickCellContent(cell)) return true;
        sawReference_ = false;
        std::vector<Open>& open = cellStack_;
        open.clear();
        while (true) {
            const size_t start = pos_;
            skipText();
            if (pos_ > start) {
                const std::string_view raw = s_.substr(start, pos_ - start);
                if (open.empty()) {
                    cell.hasChildNodes = true;
                } else if (open.back().role == value) {
                    sawReference_ = sawReference_ || raw.find('&') != std::string_view::npos;
                    if (!appendDecoded(cell.v, raw, false)) return false;
                } else if (open.back().role == text) {
                    sawReference_ = sawReference_ || raw.find('&') != std::string_view::npos;
                    if (!appendDecoded(cell.text, raw, false)) return false;
                }
            }
            bool closing, selfClosing;
            std::string_view name;
            if (!tag(closing, name, selfClosing)) return false;
            if (closing) {
                if (open.empty()) {
                    // Only a character reference can leave a CR in the text.
                    if (sawReference_) {
                        dropCrBeforeLf(cell.v);
                        dropCrBeforeLf(cell.text);
                    }
                    return name == "c";
                }
                if (name != open.back().name) return false;
                open.pop_back();
                continue;
            }
            // Text or an element directly below the cell sets this, blanks between tags included.
            if (open.empty()) cell.hasChildNodes = true;
            Role role = none;
            if (open.empty() && name == "f") cell.hasF = true;
            // An element without content, such as <v/>, still sets its flag, so a later one of the
            // same name is ignored. For <r><t>a</t></r><r><t>b</t></r> only "a" is kept.
            if (open.empty() && name == "v" && !cell.hasV) {
                cell.hasV = true;
                role = value;
            } else if (name == "t" && !cell.hasText) {
                cell.hasText = true;
                role = text;
            }
            if (!selfClosing) open.push_back({name, role});
        }
    }

    // The two usual shapes, <v>text</v></c> and <is><t>text</t></is></c> with plain text,
    // read in one step; anything else is left to cellContent.
    bool quickCellContent(CellXml& cell) {
        const char* const base = s_.data();
        const char* const end = base + s_.size();
        const char* p = base + pos_;
        const auto at = [end](const char* where, std::string_view literal) {
            // The length is compared first, so memcmp does not read past the end of the text.
            return static_cast<size_t>(end - where) >= literal.size() &&
                   std::memcmp(where, literal.data(), literal.size()) == 0;
        };
        std::string_view close;
        bool isValue;
        if (at(p, "<v>")) {
            p += 3;
            close = "</v></c>";
            isValue = true;
        } else if (at(p, "<is><t>")) {
            p += 7;
            close = "</t></is></c>";
            isValue = false;
        } else {
            return false;
        }
        const char* const text = p;
        while (p < end && *p != '<' && *p != '&' && *p != '\r') ++p;
        if (!at(p, close)) return false;
        cell.hasChildNodes = true;
        if (isValue) {
            cell.hasV = true;
            cell.v.assign(text, static_cast<size_t>(p - text));
        } else {
            cell.hasText = true;
            cell.text.assign(text, static_cast<size_t>(p - text));
        }
        // Moves past </c> too, as cellContent does: for <v>12</v></c> that is 3 + 2 + 8 = 13
        // characters.
        pos_ = static_cast<size_t>(p - base) + close.size();
        return true;
    }

    // Where the text of an open element is to go. The names are unscoped, so the locals `value` in
    // rowContent and `text` in quickCellContent hide them there.
    enum Role { none, value, text };
    struct Open {
        std::string_view name;
        Role role;
    };

    std::string_view s_;
    size_t pos_ = 0;
    // This list and cellStack_ are members so that their memory serves the next tag or cell again.
    std::vector<Attribute> attributes_;
    std::vector<Open> cellStack_;
    bool sawReference_ = false;
    RowXml row_;
};

}  // namespace

// Rows are handed over while the scan is still running. When the result is false, onRow may
// already have received the rows before the failure, so the caller has to discard those before
// reading the content another way.
bool scanSheetRows(std::string_view content, const std::function<void(const RowXml&)>& onRow) {
    Scanner scanner(content);
    return scanner.run(onRow);
}

}  // namespace pkg_spreadsheet
