#include "pkg_manifest/yaml_value.h"

#include <yaml-cpp/yaml.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <regex>
#include <set>
#include <stdexcept>

namespace {
constexpr std::size_t kMaxNodes = 100000;
}  // namespace

// Turns yaml-cpp's untyped nodes into typed values.
class YamlReader {
public:
    YamlValue read(const YAML::Node& node, int depth) {
        if (++count_ > kMaxNodes || depth > 500) {
            throw std::runtime_error("The YAML document is too large.");
        }
        YamlValue v;
        switch (node.Type()) {
            case YAML::NodeType::Undefined:
            case YAML::NodeType::Null:
                return v;
            case YAML::NodeType::Sequence:
                v.kind_ = YamlValue::Kind::list;
                for (const auto& item : node) v.items_.push_back(read(item, depth + 1));
                return v;
            case YAML::NodeType::Map: {
                v.kind_ = YamlValue::Kind::map;
                std::set<std::pair<int, std::string>> seen;
                for (const auto& pair : node) {
                    YamlEntry entry{read(pair.first, depth + 1), read(pair.second, depth + 1)};
                    if (!seen.emplace(static_cast<int>(entry.key.kind()), entry.key.textForm())
                             .second) {
                        throw std::runtime_error("Duplicate mapping key \"" + entry.key.textForm() +
                                                 "\".");
                    }
                    v.entries_.push_back(std::move(entry));
                }
                return v;
            }
            case YAML::NodeType::Scalar:
                return scalar(node);
        }
        return v;
    }

private:
    static YamlValue scalar(const YAML::Node& node) {
        const std::string& s = node.Scalar();
        const std::string& tag = node.Tag();
        static const std::string core = "tag:yaml.org,2002:";
        if (tag == "!" || tag == core + "str") return YamlValue::string(s);
        if (tag == "?" || tag.rfind(core, 0) == 0) {
            if (auto typed = resolvePlain(s)) return *typed;
        }
        return YamlValue::string(s);
    }

    static std::optional<YamlValue> resolvePlain(const std::string& s) {
        static const std::regex decimal("[-+]?[0-9]+");
        static const std::regex octal("0o[0-7]+");
        static const std::regex hex("0x[0-9a-fA-F]+");
        static const std::regex real("[-+]?(\\.[0-9]+|[0-9]+(\\.[0-9]*)?)([eE][-+]?[0-9]+)?");
        static const std::regex inf("[-+]?\\.(inf|Inf|INF)");
        static const std::regex nan("\\.(nan|NaN|NAN)");
        YamlValue v;
        if (s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL") return v;
        if (s == "true" || s == "True" || s == "TRUE" || s == "false" || s == "False" ||
            s == "FALSE") {
            v.kind_ = YamlValue::Kind::boolean;
            v.boolean_ = s[0] == 't' || s[0] == 'T';
            return v;
        }
        auto integer = [&](std::string_view digits, int base) -> std::optional<YamlValue> {
            bool negative = false;
            if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
                negative = digits[0] == '-';
                digits.remove_prefix(1);
            }
            std::uint64_t magnitude = 0;
            auto [end, ec] =
                std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
            if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
            const auto limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
            if (magnitude > limit + (negative ? 1 : 0)) return std::nullopt;
            YamlValue out;
            out.kind_ = YamlValue::Kind::integer;
            out.integer_ = negative ? static_cast<std::int64_t>(0 - magnitude)
                                    : static_cast<std::int64_t>(magnitude);
            return out;
        };
        if (std::regex_match(s, decimal)) {
            if (auto i = integer(s, 10)) return i;
        } else if (std::regex_match(s, octal)) {
            if (auto i = integer(std::string_view(s).substr(2), 8)) return i;
        } else if (std::regex_match(s, hex)) {
            if (auto i = integer(std::string_view(s).substr(2), 16)) return i;
        }
        if (std::regex_match(s, decimal) || std::regex_match(s, real)) {
            v.kind_ = YamlValue::Kind::real;
            v.real_ = std::strtod(s.c_str(), nullptr);
            return v;
        }
        if (std::regex_match(s, inf)) {
            v.kind_ = YamlValue::Kind::real;
            v.real_ = s[0] == '-' ? -INFINITY : INFINITY;
            return v;
        }
        if (std::regex_match(s, nan)) {
            v.kind_ = YamlValue::Kind::real;
            v.real_ = NAN;
            return v;
        }
        return std::nullopt;
    }

    std::size_t count_ = 0;
};

YamlValue YamlValue::load(std::string_view text) {
    std::vector<YAML::Node> documents;
    try {
        documents = YAML::LoadAll(std::string(text));
    } catch (const YAML::Exception& e) {
        throw std::runtime_error(e.what());
    }
    if (documents.size() > 1) {
        throw std::runtime_error("Only one YAML document was expected, found " +
                                 std::to_string(documents.size()) + ".");
    }
    if (documents.empty()) return YamlValue();
    YamlReader reader;
    return reader.read(documents.front(), 0);
}

YamlValue YamlValue::string(std::string text) {
    YamlValue v;
    v.kind_ = Kind::string;
    v.text_ = std::move(text);
    return v;
}

const YamlValue* YamlValue::find(std::string_view key) const {
    for (const auto& e : entries_) {
        if (e.key.isString() && e.key.text() == key) return &e.value;
    }
    return nullptr;
}

std::string YamlValue::typeName() const {
    switch (kind_) {
        case Kind::null:
            return "null";
        case Kind::string:
            return "String";
        case Kind::integer:
            return "int";
        case Kind::real:
            return "double";
        case Kind::boolean:
            return "bool";
        case Kind::map:
            return "YamlMap";
        case Kind::list:
            return "YamlList";
    }
    return "null";
}

std::string yamlDoubleText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string out(buffer, end);
    if (out.find_first_of(".en") == std::string::npos) out += ".0";
    return out;
}

std::string YamlValue::textForm() const {
    switch (kind_) {
        case Kind::null:
            return "null";
        case Kind::string:
            return text_;
        case Kind::integer:
            return std::to_string(integer_);
        case Kind::real:
            return yamlDoubleText(real_);
        case Kind::boolean:
            return boolean_ ? "true" : "false";
        case Kind::map: {
            std::string out = "{";
            for (std::size_t i = 0; i < entries_.size(); ++i) {
                if (i) out += ", ";
                out += entries_[i].key.textForm() + ": " + entries_[i].value.textForm();
            }
            return out + "}";
        }
        case Kind::list: {
            std::string out = "[";
            for (std::size_t i = 0; i < items_.size(); ++i) {
                if (i) out += ", ";
                out += items_[i].textForm();
            }
            return out + "]";
        }
    }
    return "null";
}

nlohmann::ordered_json YamlValue::toJson() const {
    switch (kind_) {
        case Kind::null:
            return nullptr;
        case Kind::string:
            return text_;
        case Kind::integer:
            return integer_;
        case Kind::real:
            return real_;
        case Kind::boolean:
            return boolean_;
        case Kind::map: {
            nlohmann::ordered_json out = nlohmann::ordered_json::object();
            for (const auto& e : entries_) out[e.key.textForm()] = e.value.toJson();
            return out;
        }
        case Kind::list: {
            nlohmann::ordered_json out = nlohmann::ordered_json::array();
            for (const auto& item : items_) out.push_back(item.toJson());
            return out;
        }
    }
    return nullptr;
}

bool operator==(const YamlValue& a, const YamlValue& b) {
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
        case YamlValue::Kind::null:
            return true;
        case YamlValue::Kind::string:
            return a.text_ == b.text_;
        case YamlValue::Kind::integer:
            return a.integer_ == b.integer_;
        case YamlValue::Kind::real:
            return a.real_ == b.real_;
        case YamlValue::Kind::boolean:
            return a.boolean_ == b.boolean_;
        case YamlValue::Kind::map:
            return a.entries_ == b.entries_;
        case YamlValue::Kind::list:
            return a.items_ == b.items_;
    }
    return false;
}
