/*
 * Stores block properties in insertion order and renders them as text. BlockValueMap pairs a list
 * of entries with an index from key to list position, and both must stay in step. The two toString
 * methods walk the map and turn each value into text through blockValueToString, which dispatches
 * on the type the variant holds.
 */
#include <pkg_core/double_extension.h>
#include <pkg_pdflib/block_props.h>

#include <array>

namespace {

// Option names whose values the engine expects in braces.
constexpr std::array<std::string_view, 28> kBracedKeys = {
    "Cextraoptions", "adjustmethod",      "alignchar",      "alignment",     "defaultimage",
    "defaultpdf",    "escapesequence",    "fillcolor",      "firstlinedist", "fixedleading",
    "fontname",      "fontstyle",         "hortabmethod",   "kerning",       "lastalignment",
    "lastlinedist",  "leading",           "maxlines",       "overline",      "pdiusebox",
    "stamp",         "strikeout",         "strokecolor",    "tabalignment",  "textflow",
    "underline",     "underlineposition", "underlinewidth",
};

// The match is exact and case-sensitive, so a key that differs in case is written without braces.
bool isBraced(std::string_view key) {
    for (std::string_view braced : kBracedKeys) {
        if (braced == key) return true;
    }
    return false;
}

// std::visit needs an overload for each type BlockValue can hold, so a new alternative needs one
// here too.
struct ToText {
    std::string operator()(double v) const { return doubleToString(v); }
    std::string operator()(long long v) const { return std::to_string(v); }
    std::string operator()(bool v) const { return v ? "true" : "false"; }
    std::string operator()(const std::string& v) const { return v; }
    std::string operator()(const EnumValue& v) const { return v.toString(); }
    std::string operator()(const std::vector<double>& v) const {
        std::string text = "[";
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i > 0) text += ", ";
            text += doubleToString(v[i]);
        }
        return text + "]";
    }
    std::string operator()(const BoxPosition& v) const { return v.toString(); }
    std::string operator()(const BoxSize& v) const { return v.toString(); }
    std::string operator()(const BoxPlacement& v) const { return v.toString(); }
};

}  // namespace

std::string blockValueToString(const BlockValue& value) { return std::visit(ToText{}, value); }

// Replacing a value keeps the key's first position: setting a, b and then a again still lists a
// before b.
void BlockValueMap::set(const std::string& key, BlockValue value) {
    if (auto it = index_.find(key); it != index_.end()) {
        entries_[it->second].second = std::move(value);
        return;
    }
    // The size is taken before the append, so it equals the position the new entry will get.
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, std::move(value));
}

const BlockValue& BlockValueMap::at(const std::string& key) const {
    auto it = index_.find(key);
    if (it == index_.end()) throw std::out_of_range("No block property " + key);
    return entries_[it->second].second;
}

std::vector<std::string> BlockValueMap::keys() const {
    std::vector<std::string> result;
    result.reserve(entries_.size());
    for (const auto& entry : entries_) result.push_back(entry.first);
    return result;
}

std::string BlockDim::toString() const {
    std::string text;
    for (const auto& [key, value] : *this) {
        if (!text.empty()) text += ", ";
        text += key + "=" + blockValueToString(value) + " ";
    }
    return text;
}

// A fontname of F1 followed by a name of b1 gives <fontname={F1} name=b1 >; an empty map gives <>.
std::string BlockProps::toString() const {
    std::string text = "<";
    for (const auto& [key, value] : *this) {
        if (isBraced(key)) {
            text += key + "={" + blockValueToString(value) + "} ";
        } else {
            text += key + "=" + blockValueToString(value) + " ";
        }
    }
    return text + ">";
}
