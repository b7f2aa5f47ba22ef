#pragma once

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pkg_manifest/address.h"
#include "pkg_manifest/sem_version.h"

using ManifestMap = nlohmann::ordered_json;

// Text form of a manifest value ("null" for an unset one is added by the callers).
inline std::string manifestText(const std::string& v) { return v; }
inline std::string manifestText(bool v) { return v ? "true" : "false"; }
inline std::string manifestText(const Address& v) { return v.toString(); }
inline std::string manifestText(const SemVersion& v) { return v.toString(); }
inline std::string manifestText(const VersionConstraint& v) { return v.toString(); }
template <class T>
std::string manifestText(const std::shared_ptr<T>& v) {
    return v ? v->toString() : "null";
}
template <class T>
auto manifestText(const T& v) -> decltype(v.toString()) {
    return v.toString();
}

// Output form: truth values stay truth values, everything else is its text.
inline ManifestMap manifestJson(bool v) { return v; }
template <class T>
ManifestMap manifestJson(const T& v) {
    return manifestText(v);
}

// One entry of a manifest: its key and a value that may be unset.
template <class T>
class KeyValue {
public:
    KeyValue(std::string key, bool optional) : key(std::move(key)), optional(optional) {}

    std::string key;
    std::optional<T> value;
    bool optional;

    // A required entry always counts; an optional one when its value has a non-empty text.
    bool isPresent() const {
        if (!optional) return true;
        return value.has_value() && !manifestText(*value).empty();
    }
    void toJson(ManifestMap& map) const {
        if (isPresent() && value) map[key] = manifestJson(*value);
    }
    std::string toString() const { return key + ": " + (value ? manifestText(*value) : "null"); }
};

// A list entry of a manifest; the list may be unset.
template <class T>
class KeyList {
public:
    KeyList(std::string key, bool optional) : key(std::move(key)), optional(optional) {}

    std::string key;
    std::optional<std::vector<T>> value;
    bool optional;

    bool isPresent() const { return value.has_value(); }
    bool isEmpty() const { return !value || value->empty(); }

    // Command lists keep their order; every other list is written sorted.
    void toJson(ManifestMap& map) const {
        if (!value) return;
        std::vector<std::string> texts;
        for (const auto& item : *value) texts.push_back(manifestText(item));
        if (key.rfind("qv_before", 0) != 0 && key.rfind("qv_after", 0) != 0) {
            std::sort(texts.begin(), texts.end());
        }
        map[key] = texts;
    }
    std::string toString() const {
        std::string out = key + ":\n";
        if (value) {
            for (const auto& item : *value) out += "  - " + manifestText(item) + "\n";
        }
        return out;
    }
};
