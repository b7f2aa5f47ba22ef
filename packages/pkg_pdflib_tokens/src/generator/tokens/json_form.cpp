/*
 * Converts JSON to MapValue and ValueMap and back. Reading runs through fromJson and mapFromJson,
 * which call each other and pass a depth count along; writing recurses through mapValueToJson and
 * valueMapToJson. Values without a counterpart on the other side raise TokenTypeError, which
 * abandons the whole conversion.
 */
#include <pkg_pdflib_tokens/json_form.h>

#include <limits>

namespace {

// Token trees are a few levels deep; a hostile file must not exhaust the stack.
constexpr int kMaxDepth = 256;

MapValue fromJson(const nlohmann::ordered_json& json, int depth);

ValueMap mapFromJson(const nlohmann::ordered_json& json, int depth) {
    if (!json.is_object()) throw TokenTypeError("Expected a JSON object");
    ValueMap map;
    for (const auto& [key, value] : json.items()) map.set(key, fromJson(value, depth + 1));
    return map;
}

MapValue fromJson(const nlohmann::ordered_json& json, int depth) {
    using Json = nlohmann::ordered_json;
    // The root has depth 0, so a value at depth 256 is still accepted and one at 257 throws.
    if (depth > kMaxDepth) throw TokenTypeError("JSON nested too deeply");
    switch (json.type()) {
        case Json::value_t::null:
            return MapValue();
        case Json::value_t::boolean:
            return MapValue(json.get<bool>());
        case Json::value_t::number_integer:
            return MapValue(json.get<std::int64_t>());
        // The JSON parser stores non-negative integers as unsigned, so a plain 5 arrives here and
        // is turned into a signed whole number. 9223372036854775807 still fits;
        // 9223372036854775808 becomes a double.
        case Json::value_t::number_unsigned: {
            const auto value = json.get<std::uint64_t>();
            // Beyond the whole-number range it can only be held as a number.
            if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                return MapValue(static_cast<double>(value));
            }
            return MapValue(static_cast<std::int64_t>(value));
        }
        case Json::value_t::number_float:
            return MapValue(json.get<double>());
        case Json::value_t::string:
            return MapValue(json.get<std::string>());
        case Json::value_t::array: {
            ValueList list;
            list.reserve(json.size());
            for (const auto& entry : json) list.push_back(fromJson(entry, depth + 1));
            return MapValue(std::move(list));
        }
        case Json::value_t::object:
            // Depth is passed on unchanged because mapFromJson adds the one level for its entries;
            // adding it here too would count each object twice.
            return MapValue(mapFromJson(json, depth));
        case Json::value_t::binary:
        case Json::value_t::discarded:
            break;
    }
    throw TokenTypeError("JSON value has no map form");
}

}  // namespace

MapValue mapValueFromJson(const nlohmann::ordered_json& json) { return fromJson(json, 0); }

// Unlike mapValueFromJson, this throws unless the top-level value is an object.
ValueMap valueMapFromJson(const nlohmann::ordered_json& json) { return mapFromJson(json, 0); }

nlohmann::ordered_json mapValueToJson(const MapValue& value) {
    using Json = nlohmann::ordered_json;
    switch (value.kind()) {
        case MapValue::Kind::Absent:
            // Becomes JSON null, so an absent entry keeps its key in the written object.
            return nullptr;
        case MapValue::Kind::Bool:
            return value.asBool();
        case MapValue::Kind::Int:
            return value.asInt();
        case MapValue::Kind::Double:
            return value.asDouble();
        case MapValue::Kind::Text:
            return value.asText();
        case MapValue::Kind::List: {
            // Starting from an explicit array makes an empty list come out as [] instead of null.
            Json list = Json::array();
            for (const MapValue& entry : value.asList()) list.push_back(mapValueToJson(entry));
            return list;
        }
        case MapValue::Kind::Map:
            return valueMapToJson(value.asMap());
        case MapValue::Kind::Callback:
            break;
    }
    throw TokenTypeError("A callback has no JSON form");
}

nlohmann::ordered_json valueMapToJson(const ValueMap& map) {
    // Likewise, an empty map is written as {} and not as null.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (std::size_t i = 0; i < map.size(); ++i)
        json[map.keyAt(i)] = mapValueToJson(map.valueAt(i));
    return json;
}
