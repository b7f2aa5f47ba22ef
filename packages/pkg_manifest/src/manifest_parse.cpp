/*
 * Turns manifest text into the fields of manifest_. _parse loads the YAML and runs a fixed series
 * of steps; a step looks up its key, converts the value and adds the key to the shared Consumed
 * set. Top-level text keys missing from that set go to unparsed, so a new step must insert its key
 * or the value is stored twice. The free helpers convert values and throw on a wrong type. _parse
 * reports the first exception on the error stream and still returns the manifest, which then holds
 * only what earlier steps stored.
 */
#include "manifest_parse.h"

#include <ostream>

namespace {

// Lets callers write their detail as a full sentence; the thrower adds the one closing stop
// itself.
std::string withoutFinalStop(std::string text) {
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// A value that must be a text (or empty, which leaves it unset).
std::optional<std::string> optionalText(const YamlValue& v, const std::string& key) {
    if (v.isNull()) return std::nullopt;
    // Numbers and truth values are refused rather than converted: an unquoted 1.0 is a decimal and
    // throws, while 1.0.0 is a text and passes.
    if (!v.isString()) {
        throw std::runtime_error("Unexpected type for \"" + key +
                                 "\": expected a String but found " + v.typeName() + ".");
    }
    return v.text();
}

// A text that must be there.
std::string requiredText(const YamlValue* v, const std::string& key) {
    // Only an absent key or a null counts as missing; an empty quoted text is accepted. Past this
    // check optionalText either throws or returns a value, so it can be dereferenced.
    if (!v || v->isNull()) {
        throw std::runtime_error("Missing text for \"" + key + "\".");
    }
    return *optionalText(*v, key);
}

// A truth value: exactly "true" is true, anything else false.
bool truthOf(const YamlValue& v) { return v.textForm() == "true"; }

// Keeps the text items in order and silently skips the rest, so a list of a, 12, b gives a and b.
std::vector<std::string> textItems(const YamlValue& list) {
    std::vector<std::string> out;
    for (const auto& item : list.items()) {
        if (item.isString()) out.push_back(item.text());
    }
    return out;
}

// Items that are not texts or don't parse as an address are dropped without an error, so the
// result can be shorter than the list.
std::vector<Address> addressItems(const YamlValue& list) {
    std::vector<Address> out;
    for (const auto& item : list.items()) {
        if (!item.isString()) continue;
        if (auto a = Address::tryParse(item.text())) out.push_back(*a);
    }
    return out;
}

// Returns its argument so that the check can sit inside an expression. The result refers to the
// caller's value and lives no longer than it.
const YamlValue& requireList(const YamlValue& v, const std::string& key) {
    if (!v.isList()) ManifestParse::_throwUnexpectedYamlType(key, v, "a YamlList");
    return v;
}

// An absent key gives no address, but a null value is read as an empty text, which tryParse
// accepts, and gives an empty address.
std::optional<Address> addressOf(const YamlValue* v, const std::string& key) {
    if (!v) return std::nullopt;
    return Address::tryParse(optionalText(*v, key).value_or(""));
}

// Builds one dependency from its entry. A bare text is a version constraint; in a map, the first
// of the checks below that matches decides the kind, so their order is the precedence. The section
// and name form the path used in error messages, such as dependencies.foo.
std::shared_ptr<Dependency> dependencyOf(const std::string& section, const std::string& name,
                                         const YamlValue& value) {
    const std::string where = section + "." + name;
    if (value.isString()) {
        auto d = std::make_shared<HostedDependency>(name);
        d->value = VersionConstraint::parse(value.text());
        return d;
    }
    if (!value.isMap()) {
        ManifestParse::_throwUnexpectedYamlType(where, value, "a String or YamlMap",
                                                "for a manifest dependency entry.");
    }
    // A constraint from a "version" text; none at all allows any version.
    auto constraintOf = [&](const YamlValue* v) -> std::optional<VersionConstraint> {
        if (!v) return std::nullopt;
        auto text = optionalText(*v, where + ".version");
        if (!text || text->empty()) return std::nullopt;
        return VersionConstraint::parse(*text);
    };
    // The host may be a map with its own url and version, or just an address with the version
    // beside it.
    if (const YamlValue* hosted = value.find("hosted")) {
        auto d = std::make_shared<HostedDependency>(name);
        if (hosted->isMap()) {
            d->hosted.value = addressOf(hosted->find("url"), where + ".hosted.url");
            auto inner = constraintOf(hosted->find("version"));
            // A version inside the hosted map wins over one next to it; the outer one is read only
            // when the inner one is absent or empty.
            d->value = inner ? inner : constraintOf(value.find("version"));
        } else if (hosted->isString()) {
            d->hosted.value = Address::tryParse(hosted->text());
            d->value = constraintOf(value.find("version"));
        } else {
            ManifestParse::_throwUnexpectedYamlType(where + ".hosted", *hosted,
                                                    "a String or YamlMap",
                                                    "with a url and optional version.");
        }
        // From here the constraint is set, so an entry that names no version accepts any.
        if (!d->value) d->value = VersionConstraint::any();
        return d;
    }
    // A path next to a url is a folder inside a git repository, so only a path without a url makes
    // a path dependency.
    if (value.find("path") && !value.find("url")) {
        auto d = std::make_shared<PathDependency>(name);
        d->value = addressOf(value.find("path"), where + ".path");
        return d;
    }
    if (const YamlValue* version = value.find("version")) {
        auto d = std::make_shared<HostedDependency>(name);
        d->value = constraintOf(version);
        if (!d->value) d->value = VersionConstraint::any();
        return d;
    }
    if (const YamlValue* sdk = value.find("sdk")) {
        auto d = std::make_shared<SdkDependency>(name);
        d->value = optionalText(*sdk, where + ".sdk");
        return d;
    }
    // Shared by the two layouts that hold a url key: the map under git, and a dependency map with
    // url at its top level. The url must be there; ref and path are optional.
    auto git = [&](const YamlValue& from) {
        auto d = std::make_shared<GitDependency>(name);
        d->value = Address::tryParse(requiredText(from.find("url"), where + ".url"));
        if (const YamlValue* ref = from.find("ref"))
            d->ref.value = optionalText(*ref, where + ".ref");
        if (const YamlValue* path = from.find("path")) {
            d->path.value = optionalText(*path, where + ".path");
        }
        return d;
    };
    if (const YamlValue* g = value.find("git")) {
        if (g->isMap()) return git(*g);
        // The short form has the address directly under git, so ref is looked up beside it in the
        // outer map.
        if (g->isString()) {
            auto d = std::make_shared<GitDependency>(name);
            d->value = Address::tryParse(g->text());
            if (const YamlValue* ref = value.find("ref")) {
                d->ref.value = optionalText(*ref, where + ".ref");
            }
            if (const YamlValue* path = value.find("path")) {
                d->path.value = optionalText(*path, where + ".path");
            }
            return d;
        }
        ManifestParse::_throwUnexpectedYamlType(where + ".git", *g, "a String or YamlMap",
                                                "with url, ref, and optional path.");
    }
    if (value.find("url")) return git(value);
    // No known key was found. This call always throws, so the function does not run off its end
    // without a result.
    ManifestParse::_throwUnexpectedYamlType(where, value, "a String or a dependency map",
                                            "with hosted, path, sdk, git, or url entries.");
}

}  // namespace

// Builds one message from the key, the expected shape and the type found, then throws. A
// dependency foo given as 12 yields: Unsupported YAML for "dependencies.foo": expected a String or
// YamlMap but found int for a manifest dependency entry.
void ManifestParse::_throwUnexpectedYamlType(const std::string& key, const YamlValue& found,
                                             const std::string& expected,
                                             const std::string& detail) {
    std::string message = "Unsupported YAML for \"" + key + "\": expected " + expected +
                          " but found " + found.typeName();
    if (!detail.empty()) message += " " + withoutFinalStop(detail);
    throw ManifestFormatException(message + ".");
}

QVManifest& ManifestParse::_parse(std::string_view text, std::ostream& errors) {
    try {
        const YamlValue doc = YamlValue::load(text);
        // A document that is a single scalar, a list or empty leaves the manifest as it was and
        // reports nothing.
        if (!doc.isMap()) return manifest_;
        Consumed consumed;
        QVManifest& m = manifest_;
        // A throwing step skips the steps after it, so this order decides which fields are filled
        // when a manifest has an error.
        _parseName(doc, consumed);
        _parseVersion(doc, consumed);
        _parseDescription(doc, consumed);
        _parseEnvironment(doc, consumed);
        _parseAddress(m.publish_to, doc, consumed);
        _parseAddress(m.homepage, doc, consumed);
        _parseAddress(m.repository, doc, consumed);
        _parseAddress(m.issue_tracker, doc, consumed);
        _parseAddress(m.documentation, doc, consumed);
        _parseAddressList(m.funding, doc, consumed);
        _parseDependencies(m.dependencies, doc, consumed);
        _parseDependencies(m.dev_dependencies, doc, consumed);
        _parseDependencies(m.dependency_overrides, doc, consumed);
        _parseExecutables(doc, consumed);
        _parsePlatforms(doc, consumed);
        _parseAddressList(m.false_secrets, doc, consumed);
        _parseScreenshots(doc, consumed);
        _parseTextList(m.topics, doc, consumed);
        _parseTextList(m.ignored_advisories, doc, consumed);
        _parseTextList(m.qv_package_authors, doc, consumed);
        _parseStatus(doc, consumed);
        _parseWexel(doc, consumed);
        _parseTextList(m.qv_formatting, doc, consumed);
        _parseMsixConfig(doc, consumed);
        _parseDependencies(m.qv_dependencies, doc, consumed);
        _parseDependencies(m.qv_dev_dependencies, doc, consumed);
        _parseDependencies(m.qv_dependency_overrides, doc, consumed);
        for (auto* list :
             {&m.qv_after_analyze, &m.qv_after_generate, &m.qv_after_get, &m.qv_after_make,
              &m.qv_before_analyze, &m.qv_before_generate, &m.qv_before_get, &m.qv_before_make}) {
            _parseTextList(*list, doc, consumed);
        }
        // Runs only after the steps have succeeded. Old leftovers are dropped, then unclaimed
        // entries are copied in document order, so that QVManifest::toJson can write them back.
        // Keys that are not texts are not carried over.
        m.unparsed.clear();
        for (const auto& entry : doc.entries()) {
            if (entry.key.isString() && !consumed.count(entry.key.text())) {
                m.unparsed.emplace_back(entry.key.text(), entry.value);
            }
        }
    } catch (const std::exception& e) {
        errors << manifest_.folder.string() << "\n" << e.what() << "\n";
    }
    return manifest_;
}

// A null name clears the field but still counts as consumed. Without the key, the field keeps its
// earlier value.
void ManifestParse::_parseName(const Map& doc, Consumed& consumed) {
    if (const YamlValue* v = doc.find("name")) {
        manifest_.name.value = optionalText(*v, "name");
        consumed.insert("name");
    }
}

// Unlike the other fields, the version is set even when its key is absent or null: it becomes
// 0.0.0. The key is marked consumed only if the document has it.
void ManifestParse::_parseVersion(const Map& doc, Consumed& consumed) {
    const YamlValue* v = doc.find("version");
    const auto text = v ? optionalText(*v, "version") : std::nullopt;
    manifest_.version.value = text ? SemVersion::parse(*text) : SemVersion(0, 0, 0);
    if (v) consumed.insert("version");
}

void ManifestParse::_parseDescription(const Map& doc, Consumed& consumed) {
    if (const YamlValue* v = doc.find("description")) {
        manifest_.description.value = optionalText(*v, "description");
        consumed.insert("description");
    }
}

void ManifestParse::_parseEnvironment(const Map& doc, Consumed& consumed) {
    const YamlValue* v = doc.find("environment");
    if (!v) return;
    // An environment key with nothing under it is a null, not a map, and is refused here; leaving
    // the key out is fine.
    if (!v->isMap()) _throwUnexpectedYamlType("environment", *v, "a YamlMap");
    // Both fields carry their own YAML key, so the same name serves the lookup and the error
    // message. Null constraints are skipped and leave the field as it was, which also makes the
    // dereference below valid.
    for (auto* field : {&manifest_.environment.sdk, &manifest_.environment.wexel}) {
        const YamlValue* c = v->find(field->key);
        if (!c || c->isNull()) continue;
        field->value = VersionConstraint::parse(*optionalText(*c, "environment." + field->key));
    }
    consumed.insert("environment");
}

// The key comes from the field, so one method serves all the address entries. A null gives an
// empty address. A malformed text leaves the field unset without an error, and the key still
// counts as consumed.
void ManifestParse::_parseAddress(KeyValue<Address>& field, const Map& doc, Consumed& consumed) {
    const YamlValue* v = doc.find(field.key);
    if (!v) return;
    field.value = Address::tryParse(optionalText(*v, field.key).value_or(""));
    consumed.insert(field.key);
}

// A value that is not a list throws, null included. An empty list sets the field to an empty
// vector, which differs from leaving it unset.
void ManifestParse::_parseAddressList(KeyList<Address>& field, const Map& doc, Consumed& consumed) {
    const YamlValue* v = doc.find(field.key);
    if (!v) return;
    field.value = addressItems(requireList(*v, field.key));
    consumed.insert(field.key);
}

// Handles the plain text lists, hook lists among them; items that are not texts are skipped by
// textItems.
void ManifestParse::_parseTextList(KeyList<std::string>& field, const Map& doc,
                                   Consumed& consumed) {
    const YamlValue* v = doc.find(field.key);
    if (!v) return;
    field.value = textItems(requireList(*v, field.key));
    consumed.insert(field.key);
}

void ManifestParse::_parseDependencies(DependencyList& field, const Map& doc, Consumed& consumed) {
    const YamlValue* v = doc.find(field.key);
    if (!v) return;
    // A section with nothing under it is allowed: a null has no entries, so the loop below does
    // nothing.
    if (!v->isMap() && !v->isNull()) _throwUnexpectedYamlType(field.key, *v, "a YamlMap or null");
    std::vector<std::shared_ptr<Dependency>> list;
    for (const auto& entry : v->entries()) {
        if (!entry.key.isString()) {
            throw std::runtime_error("Unexpected type for a key of \"" + field.key +
                                     "\": expected a String but found " + entry.key.typeName() +
                                     ".");
        }
        // A name without a value adds no dependency.
        if (entry.value.isNull()) continue;
        list.push_back(dependencyOf(field.key, entry.key.text(), entry.value));
    }
    // The field is assigned only when something was found, so an empty section doesn't set it and
    // DependencyList::toJson then writes no key for it.
    if (!list.empty()) field.value = std::move(list);
    consumed.insert(field.key);
}

// Accepts a map of name to value, or a list of one-entry maps. Both "tool: main" and "- tool:
// main" give an executable tool with the value main. A null value leaves the executable's value
// unset.
void ManifestParse::_parseExecutables(const Map& doc, Consumed& consumed) {
    const YamlValue* v = doc.find("executables");
    if (!v) return;
    std::vector<Executable> list;
    if (v->isMap()) {
        for (const auto& entry : v->entries()) {
            if (!entry.key.isString()) continue;
            Executable e(entry.key.text());
            e.value = optionalText(entry.value, "executables." + entry.key.text());
            list.push_back(std::move(e));
        }
    } else if (v->isList()) {
        for (const auto& item : v->items()) {
            // Items that are not maps are skipped, but an empty map is an error, which also
            // guarantees that front() below has an entry.
            if (!item.isMap()) continue;
            if (item.entries().empty()) {
                _throwUnexpectedYamlType("executables[]", item, "a YamlMap with an entry");
            }
            const YamlEntry& first = item.entries().front();
            // The key is converted to text, so a numeric name such as 7 becomes "7" here, whereas
            // the map form skips keys that are not texts.
            Executable e(first.key.textForm());
            e.value = optionalText(first.value, "executables." + e.key);
            list.push_back(std::move(e));
        }
    } else {
        _throwUnexpectedYamlType("executables", *v, "a YamlMap or YamlList");
    }
    manifest_.executables.value = std::move(list);
    consumed.insert("executables");
}

// Only names matter: in the map form the keys are taken and their values ignored, in the list form
// the text items are. Document order is kept here and Platforms::toJson sorts on output.
void ManifestParse::_parsePlatforms(const Map& doc, Consumed& consumed) {
    const YamlValue* v = doc.find("platforms");
    if (!v) return;
    std::vector<TargetPlatform> list;
    if (v->isMap()) {
        for (const auto& entry : v->entries()) {
            if (entry.key.isString()) list.emplace_back(entry.key.text());
        }
    } else if (v->isList()) {
        for (const auto& item : v->items()) {
            if (item.isString()) list.emplace_back(item.text());
        }
    } else {
        _throwUnexpectedYamlType("platforms", *v, "a YamlMap or YamlList");
    }
    manifest_.platforms.value = std::move(list);
    consumed.insert("platforms");
}

void ManifestParse::_parseScreenshots(const Map& doc, Consumed& consumed) {
    const YamlValue* v = doc.find("screenshots");
    if (!v) return;
    std::vector<Screenshot> list;
    for (const auto& item : requireList(*v, "screenshots").items()) {
        if (!item.isMap()) continue;
        Screenshot s;
        if (const YamlValue* d = item.find("description")) {
            s.description.value = optionalText(*d, "screenshots.description");
        }
        // A screenshot map must have a path text; without it the whole parse stops. A text that is
        // not a valid address leaves the path unset but the screenshot is still added.
        s.path.value = Address::tryParse(requiredText(item.find("path"), "screenshots.path"));
        list.push_back(std::move(s));
    }
    manifest_.screenshots.value = std::move(list);
    consumed.insert("screenshots");
}

// The text is stored as it stands, without a check against known statuses.
void ManifestParse::_parseStatus(const Map& doc, Consumed& consumed) {
    if (const YamlValue* v = doc.find("qv_status")) {
        manifest_.qv_status.value = optionalText(*v, "qv_status");
        consumed.insert("qv_status");
    }
}

void ManifestParse::_parseWexel(const Map& doc, Consumed& consumed) {
    const YamlValue* v = doc.find("wexel");
    if (!v) return;
    // A null section is valid and sets nothing; the key is still marked consumed at the end.
    if (!v->isMap() && !v->isNull()) _throwUnexpectedYamlType("wexel", *v, "a YamlMap or null");
    Wexel& w = manifest_.wexel;
    if (v->isMap()) {
        if (const YamlValue* b = v->find("uses-material-design")) {
            // A present flag is always stored, so anything but true, a null included, gives an
            // explicit false rather than an unset field.
            w.usesMaterialDesign.value = truthOf(*b);
        }
        if (const YamlValue* b = v->find("generate")) w.generate.value = truthOf(*b);
        if (const YamlValue* assets = v->find("assets")) {
            const YamlValue& list = requireList(*assets, "wexel.assets");
            // One YAML list feeds two fields: its text items become assets here, its map items
            // become platform assets in the loop below.
            w.assets.value = addressItems(list);
            bool hasMaps = false;
            std::vector<PlatformAsset> platformAssets;
            for (const auto& item : list.items()) {
                if (!item.isMap()) continue;
                hasMaps = true;
                PlatformAsset a;
                if (const YamlValue* p = item.find("path")) {
                    a.path.value = optionalText(*p, "wexel.assets[].path");
                }
                if (const YamlValue* p = item.find("platforms")) {
                    a.platforms.value = textItems(requireList(*p, "wexel.assets[].platforms"));
                }
                // Maps that yield no usable asset are left out without an error.
                if (a.isPresent()) platformAssets.push_back(std::move(a));
            }
            // Once a map was seen the field is set, even if no asset was kept; without maps it
            // stays as it was.
            if (hasMaps) w.platformAssets.value = std::move(platformAssets);
        }
        if (const YamlValue* fonts = v->find("fonts")) {
            std::vector<FontFamily> families;
            for (const auto& item : requireList(*fonts, "wexel.fonts").items()) {
                // Stricter than the asset list: an item that is not a map or lacks the family key
                // stops the parse. That check is also why find can be dereferenced right after it.
                // A null family is let through and leaves the name unset.
                if (!item.isMap() || !item.find("family")) {
                    _throwUnexpectedYamlType("wexel.fonts[]", item,
                                             "a YamlMap containing a family entry");
                }
                FontFamily f;
                f.family.value = optionalText(*item.find("family"), "wexel.fonts[].family");
                if (const YamlValue* list = item.find("fonts")) {
                    std::vector<FontAsset> assets;
                    for (const auto& a : requireList(*list, "wexel.fonts[].fonts").items()) {
                        if (!a.isMap()) continue;
                        FontAsset asset;
                        const YamlValue* path = a.find("asset");
                        // A missing or null asset is read as an empty text and so becomes an empty
                        // address, not an unset one.
                        asset.asset.value = Address::tryParse(
                            path ? optionalText(*path, "wexel.fonts[].fonts[].asset").value_or("")
                                 : "");
                        if (const YamlValue* s = a.find("style"); s && !s->isNull()) {
                            asset.style.value = s->textForm();
                        }
                        // textForm accepts other types than text, so the usual unquoted weight:
                        // 700 is stored as "700", where optionalText would throw.
                        if (const YamlValue* s = a.find("weight"); s && !s->isNull()) {
                            asset.weight.value = s->textForm();
                        }
                        assets.push_back(std::move(asset));
                    }
                    // Set only if the family has a fonts key, since FontFamily::toJson tells an
                    // unset list from an empty one.
                    f.fonts.value = std::move(assets);
                }
                families.push_back(std::move(f));
            }
            w.fonts.value = std::move(families);
        }
    }
    consumed.insert("wexel");
}

void ManifestParse::_parseMsixConfig(const Map& doc, Consumed& consumed) {
    const YamlValue* v = doc.find("msix_config");
    if (!v) return;
    if (!v->isMap()) _throwUnexpectedYamlType("msix_config", *v, "a YamlMap");
    MsixConfig& c = manifest_.msix_config;
    for (auto* entry : c.textEntries()) {
        if (const YamlValue* t = v->find(entry->key)) {
            entry->value = optionalText(*t, "msix_config." + entry->key);
        }
    }
    // Handled apart because it is a truth value and not one of the text entries.
    if (const YamlValue* b = v->find("install_certificate")) {
        c.installCertificate.value = truthOf(*b);
    }
    consumed.insert("msix_config");
}
