#pragma once

// The map form of a token tree: an insertion-ordered map from texts to values. It is our
// own value type rather than JSON because dynamic values may hold callbacks, which only
// the player resolves.

#include <pkg_pdflib_interfaces/token_errors.h>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

class MapValue;
class ValueMap;
using ValueList = std::vector<MapValue>;

// What a callback of a dynamic value is given when it is resolved: the player's script
// controller implements this (the token model does not know the player).
class IScriptContext {
public:
    virtual ~IScriptContext() = default;
};

// A dynamic value's callback: given the script context and the variable map, yields the
// value (a number, a text, ...).
using DynamicCallback = std::function<MapValue(IScriptContext& context, const ValueMap& variables)>;

// Insertion-ordered map. Setting an existing key keeps its position. Maps are small
// (a token has at most 20 keys), so lookups scan.
class ValueMap {
public:
    ValueMap() = default;
    ValueMap(std::initializer_list<std::pair<std::string, MapValue>> entries);

    std::size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }
    bool contains(std::string_view key) const { return indexOf(key) != npos; }

    // nullptr when the key is missing.
    const MapValue* find(std::string_view key) const;
    MapValue* find(std::string_view key);
    // The same, looking at position `next` first and then past the found key: keys
    // read in the order they were written are each found at once.
    const MapValue* find(std::string_view key, std::size_t& next) const;
    // Throws std::out_of_range naming the key when it is missing.
    const MapValue& at(std::string_view key) const;

    void set(std::string key, MapValue value);
    // set() of a key the caller knows the map does not hold yet, without looking.
    void add(std::string key, MapValue value);
    // Room for `count` keys, so a map written key by key grows once.
    void reserve(std::size_t count);
    bool erase(std::string_view key);

    const std::vector<std::string>& keys() const { return keys_; }
    const std::string& keyAt(std::size_t index) const { return keys_.at(index); }
    const MapValue& valueAt(std::size_t index) const;

    // Same keys in the same order with equal values.
    bool operator==(const ValueMap& other) const;

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t indexOf(std::string_view key) const;

    std::vector<std::string> keys_;
    std::vector<MapValue> values_;
};

class MapValue {
public:
    enum class Kind { Absent, Bool, Int, Double, Text, List, Map, Callback };

    MapValue() = default;  // absent
    MapValue(std::nullptr_t) {}
    MapValue(bool value) : value_(value) {}
    template <std::integral I>
    requires(!std::same_as<I, bool>) MapValue(I value) : value_(static_cast<std::int64_t>(value)) {}
    MapValue(double value) : value_(value) {}
    MapValue(std::string value) : value_(std::move(value)) {}
    MapValue(std::string_view value) : value_(std::string(value)) {}
    MapValue(const char* value) : value_(std::string(value)) {}
    MapValue(ValueList value) : value_(std::move(value)) {}
    MapValue(ValueMap value) : value_(std::move(value)) {}
    MapValue(DynamicCallback callback)
        : value_(std::make_shared<const DynamicCallback>(std::move(callback))) {}

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isAbsent() const { return kind() == Kind::Absent; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isInt() const { return kind() == Kind::Int; }
    bool isDouble() const { return kind() == Kind::Double; }
    bool isNumber() const { return isInt() || isDouble(); }
    bool isText() const { return kind() == Kind::Text; }
    bool isList() const { return kind() == Kind::List; }
    bool isMap() const { return kind() == Kind::Map; }
    bool isCallback() const { return kind() == Kind::Callback; }

    // Each throws TokenTypeError when the value is of another kind.
    bool asBool() const;
    std::int64_t asInt() const;
    double asDouble() const;
    double asNumber() const;  // a whole number or a number, as a double
    const std::string& asText() const;
    const ValueList& asList() const;
    ValueList& asList();
    const ValueMap& asMap() const;
    ValueMap& asMap();
    const DynamicCallback& asCallback() const;

    // Calls the callback; throws TokenTypeError when this is no callback.
    MapValue call(IScriptContext& context, const ValueMap& variables) const;

    // The value as messages print it: texts bare, numbers in their shortest form
    // (2.0, 0.5), lists as [a, b], maps as {k: v}, absent as null.
    std::string toString() const;

    // Deep equality; callbacks are equal only to themselves (and their copies).
    bool operator==(const MapValue& other) const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, ValueList, ValueMap,
                 std::shared_ptr<const DynamicCallback>>
        value_;
};

// Defined here, where MapValue is complete: Clang instantiates the vector's reserve at
// once.
inline void ValueMap::reserve(std::size_t count) {
    keys_.reserve(count);
    values_.reserve(count);
}

// "text", "whole number", ... as used in failure messages.
std::string_view kindName(MapValue::Kind kind);
