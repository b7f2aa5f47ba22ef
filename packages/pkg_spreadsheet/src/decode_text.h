#pragma once

// Small text and number helpers shared by the decoders.

#include <pkg_spreadsheet/cell_value.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace pkg_spreadsheet::detail {

// Whole number (optional sign and decimal digits, surrounding blanks allowed).
std::optional<int64_t> parseWhole(std::string_view text);
// A real in the usual notations, "NaN", "Infinity" and "-Infinity" included.
std::optional<double> parseReal(std::string_view text);
// Whole when the text is one, real otherwise; throws naming `what` when neither.
CellValue parseNumber(std::string_view text, const char* what);
// True when the text is exactly what its number shows as (cellValueToText of
// parseNumber): a whole number without sign or leading zero to spare, or a decimal of
// at most 15 significant digits, no trailing zero and not below 1e-6. Such a text needs
// no round trip through a double.
bool showsAsWritten(std::string_view text);

// Milliseconds since 1970-01-01T00:00:00 written as "yyyy-mm-ddThh:mm:ss.mmm",
// years outside 0..9999 as a sign and six digits.
std::string isoDateTime(int64_t epochMillis);
// Days since 1970-01-01 for a civil date, and back.
int64_t daysFromCivil(int64_t year, unsigned month, unsigned day);

// Parsed part of an XML document. The parser works inside `buffer`, so the part's bytes
// are held once; text that is an element's first child is kept as the element's value.
struct XmlPart {
    std::string buffer;
    pugi::xml_document doc;
};

// Whether an element has any child node, text included.
inline bool hasChildNodes(pugi::xml_node node) {
    return node.first_child() || *node.value() != '\0';
}
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_embed_pcdata;

// Parses a part read from the archive (validating its UTF-8) or throws naming it.
void parseXml(XmlPart& part, std::string&& bytes, const std::string& name);
// Parses `size` bytes at `data` in place (the text is changed) with the given extra
// options; throws naming the part, with `base` added to the offset of an error.
void parseXmlInPlace(pugi::xml_document& doc, char* data, size_t size, unsigned options,
                     const std::string& name, size_t base = 0);

// Concatenated direct text children (not CDATA), CR LF made LF.
std::string valueText(pugi::xml_node node);
pugi::xml_node firstDescendant(pugi::xml_node node, const char* name);
// Every element of that name below `node`, in document order (iterative: no recursion
// on deeply nested input).
template <typename F>
void forEachDescendant(pugi::xml_node node, const char* name, F&& fn) {
    pugi::xml_node cur = node.first_child();
    while (cur) {
        if (cur.type() == pugi::node_element && std::strcmp(cur.name(), name) == 0) fn(cur);
        if (cur.first_child()) {
            cur = cur.first_child();
            continue;
        }
        while (cur && !cur.next_sibling() && cur != node) cur = cur.parent();
        if (!cur || cur == node) break;
        cur = cur.next_sibling();
    }
}

}  // namespace pkg_spreadsheet::detail
