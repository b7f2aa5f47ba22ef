#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

struct YamlEntry;

// One value of a YAML document, typed as the core schema types plain scalars: empty, ~
// and null are empty; true and false truth values; 12, 0x1F and 0o17 whole numbers; 1.5,
// 1e3 and .inf decimal numbers; anything else, and every quoted scalar, a text. Maps keep
// the document's key order.
class YamlValue {
public:
    enum class Kind { null, string, integer, real, boolean, map, list };

    // Reads exactly one document; throws std::runtime_error with the reader's message for
    // malformed YAML, several documents, duplicate keys, an unknown alias, or a document or
    // scalar too large for a manifest.
    static YamlValue load(std::string_view text);

    static YamlValue null();
    static YamlValue string(std::string text);

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::null; }
    bool isString() const { return kind_ == Kind::string; }
    bool isMap() const { return kind_ == Kind::map; }
    bool isList() const { return kind_ == Kind::list; }

    // The text of a text value.
    const std::string& text() const { return text_; }
    std::int64_t integer() const { return integer_; }
    double real() const { return real_; }
    bool boolean() const { return boolean_; }
    const std::vector<YamlEntry>& entries() const { return entries_; }
    const std::vector<YamlValue>& items() const { return items_; }

    // The value under a text key of a map, or null when the key is absent.
    const YamlValue* find(std::string_view key) const;

    // "null", "String", "int", "double", "bool", "YamlMap" or "YamlList".
    std::string typeName() const;
    // The value written as text: a text as it is, 3 as "3", 3.0 as "3.0", true as "true",
    // an empty value as "null".
    std::string textForm() const;
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const YamlValue&, const YamlValue&);

private:
    friend class YamlReader;
    Kind kind_ = Kind::null;
    std::string text_;
    std::int64_t integer_ = 0;
    double real_ = 0;
    bool boolean_ = false;
    std::vector<YamlEntry> entries_;
    std::vector<YamlValue> items_;
};

struct YamlEntry {
    YamlValue key;
    YamlValue value;
    friend bool operator==(const YamlEntry&, const YamlEntry&) = default;
};

// Shortest decimal text of a double that reads back the same, with ".0" for whole numbers.
std::string yamlDoubleText(double value);
