// Writing a manifest back: each value object writes its own entries into a given map.
#include <algorithm>
#include <cmath>
#include <regex>

#include "pkg_manifest/qv_manifest.h"

// Picks between two forms: the bare constraint, or a map with hosted and version when a host
// address is set. A missing constraint is written as the any constraint, so a version is present
// in both forms. dependencyOf reads the map form back through its branch for a text under
// "hosted".
void HostedDependency::toJson(ManifestMap& map) const {
    const std::string constraint = value ? value->toString() : VersionConstraint::any().toString();
    if (hosted.isPresent() && hosted.value) {
        ManifestMap entry = ManifestMap::object();
        entry["hosted"] = hosted.value->toString();
        entry["version"] = constraint;
        map[key] = entry;
    } else {
        map[key] = constraint;
    }
}

// An unset value becomes an explicit null, which keeps the dependency's name and kind in the
// output.
void SdkDependency::toJson(ManifestMap& map) const {
    map[key] = ManifestMap{{"sdk", value ? ManifestMap(*value) : ManifestMap(nullptr)}};
}

void PathDependency::toJson(ManifestMap& map) const {
    map[key] = ManifestMap{{"path", value ? ManifestMap(value->toString()) : ManifestMap(nullptr)}};
}

void GitDependency::toJson(ManifestMap& map) const {
    const ManifestMap url = value ? ManifestMap(value->toString()) : ManifestMap(nullptr);
    // With neither ref nor path the address stands directly under git. Otherwise git becomes a map
    // that starts with url. The parser accepts both shapes.
    if (!ref.isPresent() && !path.isPresent()) {
        map[key] = ManifestMap{{"git", url}};
        return;
    }
    ManifestMap git = ManifestMap::object();
    git["url"] = url;
    ref.toJson(git);
    path.toJson(git);
    map[key] = ManifestMap{{"git", git}};
}

// An unset list writes no key at all, while a set but empty list writes an empty section.
void DependencyList::toJson(ManifestMap& map) const {
    if (!value) return;
    // Sorts a copy of the pointers, so the manifest's own order stays as it was; the dependencies
    // themselves are shared, not cloned. Equal sort keys keep their relative order.
    std::vector<std::shared_ptr<Dependency>> sorted = *value;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a->sortKey() < b->sortKey(); });
    ManifestMap section = ManifestMap::object();
    for (const auto& dependency : sorted) dependency->toJson(section);
    map[key] = section;
}

// One non-empty part is enough. An address made from an empty text counts as missing, although its
// optional is set.
bool Screenshot::isPresent() const {
    return (description.value && !description.value->empty()) ||
           (path.value && !path.value->toString().empty());
}

void Screenshot::toJson(ManifestMap& map) const {
    if (!isPresent()) return;
    description.toJson(map);
    path.toJson(map);
}

// The asset address is the required part: without it style and weight are dropped too and the
// given map stays untouched.
void FontAsset::toJson(ManifestMap& map) const {
    if (!asset.value) return;
    map["asset"] = asset.value->toString();
    style.toJson(map);
    weight.toJson(map);
}

std::string FontAsset::toString() const {
    return asset.toString() + ", " + style.toString() + ", " + weight.toString();
}

// Needs both the family name and the font list; with either unset, nothing is written.
void FontFamily::toJson(ManifestMap& map) const {
    if (!family.value || !fonts.value) return;
    map["family"] = *family.value;
    ManifestMap list = ManifestMap::array();
    for (const auto& font : *fonts.value) {
        ManifestMap entry = ManifestMap::object();
        font.toJson(entry);
        list.push_back(entry);
    }
    map["fonts"] = list;
}

void PlatformAsset::toJson(ManifestMap& map) const {
    if (!isPresent()) return;
    path.toJson(map);
    platforms.toJson(map);
}

// The output is a map whichever form was parsed, so a repeated name keeps its first position and
// its last value. An executable without a value is written as an empty text.
void Executables::toJson(ManifestMap& map) const {
    if (!value) return;
    ManifestMap section = ManifestMap::object();
    for (const auto& e : *value) section[e.key] = e.value.value_or("");
    map[key] = section;
}

// Writes a map from platform name to empty text, in alphabetical order: a list of web, linux comes
// out as the keys linux, web. Repeated names collapse into one key.
void Platforms::toJson(ManifestMap& map) const {
    if (!value) return;
    std::vector<std::string> names;
    for (const auto& p : *value) names.push_back(p.key);
    std::sort(names.begin(), names.end());
    ManifestMap section = ManifestMap::object();
    for (const auto& n : names) section[n] = "";
    map[key] = section;
}

void Screenshots::toJson(ManifestMap& map) const {
    if (!value) return;
    ManifestMap list = ManifestMap::array();
    for (const auto& s : *value) {
        ManifestMap entry = ManifestMap::object();
        s.toJson(entry);
        list.push_back(entry);
    }
    map[key] = list;
}

// The two constraints go into a scratch section first, so the environment key appears only when at
// least one of them wrote something.
void Environment::toJson(ManifestMap& map) const {
    ManifestMap section = ManifestMap::object();
    sdk.toJson(section);
    wexel.toJson(section);
    if (!section.empty()) map[key] = section;
}

// Tests whether the fields are set, not what they hold, so an empty list still makes the section
// present.
bool Wexel::isPresent() const {
    return usesMaterialDesign.value || generate.value || assets.value || platformAssets.value ||
           fonts.value;
}

void Wexel::toJson(ManifestMap& map) const {
    if (!isPresent()) return;
    ManifestMap section = ManifestMap::object();
    usesMaterialDesign.toJson(section);
    generate.toJson(section);
    // The list is built here because platform assets have to join it under the same key.
    if (assets.value) {
        ManifestMap list = ManifestMap::array();
        for (const auto& a : *assets.value) list.push_back(a.toString());
        section["assets"] = list;
    }
    if (platformAssets.value) {
        // Creates the list when there were no plain assets. Plain texts come before maps in the
        // result, so a parsed list of a, a map, c is written as a, c, the map.
        if (!section.contains("assets")) section["assets"] = ManifestMap::array();
        for (const auto& a : *platformAssets.value) {
            ManifestMap entry = ManifestMap::object();
            a.toJson(entry);
            section["assets"].push_back(entry);
        }
    }
    if (fonts.value) {
        ManifestMap list = ManifestMap::array();
        for (const auto& f : *fonts.value) {
            ManifestMap entry = ManifestMap::object();
            f.toJson(entry);
            list.push_back(entry);
        }
        section["fonts"] = list;
    }
    map[key] = section;
}

// Gives the parser writable pointers into this object, valid only as long as the object stays in
// place. Both overloads must list the same fields, or a field would be read but not written, or
// the reverse. The order here is also the order of the keys in the output.
std::array<KeyValue<std::string>*, 10> MsixConfig::textEntries() {
    return {
        &displayName, &publisherDisplayName, &identityName,    &msixVersion,         &logoPath,
        &outputPath,  &outputName,           &certificatePath, &certificatePassword, &capabilities};
}

std::array<const KeyValue<std::string>*, 10> MsixConfig::textEntries() const {
    return {
        &displayName, &publisherDisplayName, &identityName,    &msixVersion,         &logoPath,
        &outputPath,  &outputName,           &certificatePath, &certificatePassword, &capabilities};
}

void MsixConfig::toJson(ManifestMap& map) const {
    if (!isPresent()) return;
    ManifestMap section = ManifestMap::object();
    for (const auto* entry : textEntries()) entry->toJson(section);
    installCertificate.toJson(section);
    map[key] = section;
}

// The order of these calls is the order of keys in the written manifest; moving a line moves its
// section in the YAML text.
ManifestMap QVManifest::toJson() const {
    ManifestMap map = ManifestMap::object();
    name.toJson(map);
    version.toJson(map);
    description.toJson(map);
    publish_to.toJson(map);
    homepage.toJson(map);
    repository.toJson(map);
    issue_tracker.toJson(map);
    documentation.toJson(map);
    funding.toJson(map);
    environment.toJson(map);
    executables.toJson(map);
    platforms.toJson(map);
    false_secrets.toJson(map);
    screenshots.toJson(map);
    topics.toJson(map);
    ignored_advisories.toJson(map);
    dependencies.toJson(map);
    dev_dependencies.toJson(map);
    dependency_overrides.toJson(map);
    wexel.toJson(map);
    msix_config.toJson(map);
    qv_dependencies.toJson(map);
    qv_dev_dependencies.toJson(map);
    qv_dependency_overrides.toJson(map);
    qv_package_authors.toJson(map);
    qv_status.toJson(map);
    qv_formatting.toJson(map);
    for (const auto* list :
         {&qv_after_analyze, &qv_after_generate, &qv_after_get, &qv_after_make, &qv_before_analyze,
          &qv_before_generate, &qv_before_get, &qv_before_make}) {
        list->toJson(map);
    }
    // Keys the parser did not recognise go last. A key that equals one written above would replace
    // that value.
    for (const auto& [key, value] : unparsed) map[key] = value.toJson();
    return map;
}

// Builds a YAML double-quoted scalar that fits on one line: line breaks and other control
// characters become escapes. manifestYaml depends on this, as it works line by line.
std::string yamlDoubleQuoted(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // Two hex digits, high half first: 0x1B gives 0x1B >> 4 = 1 and 0x1B & 15 = 11,
                // written as \x1B.
                if (c < 0x20 || c == 0x7f) {
                    static const char* digits = "0123456789ABCDEF";
                    out += "\\x";
                    out += digits[c >> 4];
                    out += digits[c & 15];
                } else {
                    // Bytes from 0x80 up also pass unchanged, so UTF-8 sequences stay whole.
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

namespace {

std::string quoted(const std::string& text) { return yamlDoubleQuoted(text); }

// A plain scalar that reads back as this very text.
bool plainSafe(const std::string& s) {
    if (s.empty() || s.front() == ' ' || s.back() == ' ') return false;
    // These characters start a YAML construct when they come first. A constraint such as >=3.0.0
    // therefore stays quoted, while ^3.0.0 may go plain.
    if (std::string_view("-?:,[]{}#&*!|>'\"%@`").find(s.front()) != std::string_view::npos) {
        return false;
    }
    // Inside a plain scalar, a colon followed by a space would begin a map value and a space
    // followed by # a comment; a final colon would turn the text into a key.
    if (s.find(": ") != s.npos || s.find(" #") != s.npos || s.back() == ':') return false;
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7f || c == '\\') return false;
    }
    // Texts that a reader would type as null, a truth value or a number must keep their quotes.
    // "1.0" matches as a decimal, but "1.2.0" does not and can be written plain.
    static const std::regex special(
        "~|null|Null|NULL|true|True|TRUE|false|False|FALSE|[-+]?[0-9]+|0o[0-7]+|0x[0-9a-fA-F]+|"
        "[-+]?(\\.[0-9]+|[0-9]+(\\.[0-9]*)?)([eE][-+]?[0-9]+)?|[-+]?\\.(inf|Inf|INF)|"
        "\\.(nan|NaN|NAN)");
    return !std::regex_match(s, special);
}

// Keys get their final form here, because the unquoting pass in manifestYaml only looks at the
// quoted text that ends a line.
std::string keyText(const std::string& key) { return plainSafe(key) ? key : quoted(key); }

// Writes a value that fits behind its key or dash. Texts are quoted here without exception;
// manifestYaml later removes the quotes that aren't needed. Maps and lists arrive only when empty,
// since nested() sends the others to block form.
std::string scalarText(const ManifestMap& v) {
    if (v.is_string()) return quoted(v.get<std::string>());
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isnan(d)) return ".nan";
        if (std::isinf(d)) return d < 0 ? "-.inf" : ".inf";
        return yamlDoubleText(d);
    }
    if (v.is_number()) return v.dump();
    if (v.is_object()) return "{}";
    if (v.is_array()) return "[]";
    return "null";
}

// An empty map or list must stay inline as {} or [], because a key with nothing under it would
// read back as null.
bool nested(const ManifestMap& v) { return (v.is_object() || v.is_array()) && !v.empty(); }

void writeValue(const ManifestMap& v, int indent, std::string& out);

// With firstInline the first key continues a line that already holds "- ", and only later keys are
// indented. A list at indent 4 passes 6, so the second key lines up under the first, right after
// the dash.
void writeMap(const ManifestMap& map, int indent, bool firstInline, std::string& out) {
    bool first = true;
    for (const auto& [key, value] : map.items()) {
        if (!(first && firstInline)) out += std::string(indent, ' ');
        first = false;
        out += keyText(key) + ":";
        if (nested(value)) {
            out += "\n";
            writeValue(value, indent + 2, out);
        } else {
            out += " " + scalarText(value) + "\n";
        }
    }
}

// Takes only a map or list. Map items share the line of their dash, while a list inside a list
// starts on a new line two columns deeper.
void writeValue(const ManifestMap& v, int indent, std::string& out) {
    if (v.is_object()) {
        writeMap(v, indent, false, out);
        return;
    }
    for (const auto& item : v) {
        out += std::string(indent, ' ') + "- ";
        if (item.is_object() && !item.empty()) {
            writeMap(item, indent + 2, true, out);
        } else if (nested(item)) {
            out += "\n";
            writeValue(item, indent + 2, out);
        } else {
            out += scalarText(item) + "\n";
        }
    }
}

std::string unescaped(std::string_view quotedPart) {
    // Only parts without backslashes reach here, so the text is the part itself.
    return std::string(quotedPart);
}

}  // namespace

// Works in two passes: the first writes the tree with quoted texts, the second goes through the
// lines and strips quotes where the plain text reads back the same. An empty map becomes {}.
std::string manifestYaml(const ManifestMap& map) {
    std::string written;
    if (map.empty()) {
        written = "{}\n";
    } else {
        writeMap(map, 0, false, written);
    }
    std::string out;
    std::size_t start = 0;
    while (start < written.size()) {
        std::size_t end = written.find('\n', start);
        if (end == std::string::npos) end = written.size();
        std::string line = written.substr(start, end - start);
        std::string trimmed = line;
        while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back()))) {
            trimmed.pop_back();
        }
        if (!trimmed.empty() && (trimmed.back() == '"' || trimmed.back() == '\'')) {
            const char quote = trimmed.back();
            // Looks for the first matching quote. In a line holding version: "^1.2.0" the part
            // between the quotes is ^1.2.0, which is plain-safe, so the line becomes version:
            // ^1.2.0.
            const std::size_t open = trimmed.find(quote);
            if (open < trimmed.size() - 1) {
                const std::string part = trimmed.substr(open + 1, trimmed.size() - open - 2);
                // An inner quote means the first one found belongs to a quoted key or an escape,
                // so such a line is left alone. Escaped parts also fail plainSafe, which refuses
                // backslashes.
                if (!part.empty() && part.front() != '>' &&
                    part.find_first_of("\"'") == std::string::npos && plainSafe(part)) {
                    line = trimmed.substr(0, open) + unescaped(part);
                }
            }
        }
        out += line;
        if (end < written.size()) out += '\n';
        start = end + 1;
    }
    return out;
}

// The text is built from the fields alone, so comments and layout of a parsed source are not kept.
std::string QVManifest::toString() const { return manifestYaml(toJson()); }
