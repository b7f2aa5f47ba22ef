/*
 * Implements the dynamic values that tokens are written to and read from, and the ordered map that
 * holds them by key. The map keeps keys and values in two parallel sequences, so every change has
 * to touch both at the same index. Typed access checks the kind first and throws TokenTypeError on
 * a mismatch; the only conversion offered is from whole number to double, in asNumber.
 */
#include <pkg_core/double_extension.h>
#include <pkg_pdflib_interfaces/map_value.h>

#include <stdexcept>

namespace {

// Builds messages such as "Expected a text, found whole number 5". An absent value adds no text
// after its kind, which gives "found absent" and not "found absent null".
[[noreturn]] void throwKind(const MapValue& value, std::string_view wanted) {
    throw TokenTypeError("Expected " + std::string(wanted) + ", found " +
                         std::string(kindName(value.kind())) +
                         (value.isAbsent() ? std::string() : " " + value.toString()));
}

}  // namespace

ValueMap::ValueMap(std::initializer_list<std::pair<std::string, MapValue>> entries) {
    // Going through set means a repeated key keeps its first position and takes its last value:
    // {a: 1, b: 2, a: 3} becomes {a: 3, b: 2}.
    for (const auto& [key, value] : entries) set(key, value);
}

std::size_t ValueMap::indexOf(std::string_view key) const {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key) return i;
    }
    return npos;
}

// The pointer refers into the map's own storage, so a later set, add or erase may leave it
// dangling.
const MapValue* ValueMap::find(std::string_view key) const {
    const std::size_t i = indexOf(key);
    return i == npos ? nullptr : &values_[i];
}

MapValue* ValueMap::find(std::string_view key) {
    const std::size_t i = indexOf(key);
    return i == npos ? nullptr : &values_[i];
}

// Looks at position next before searching, so a caller that asks for keys in stored order pays one
// comparison per key. A hit moves next just behind the found entry, wherever that was; a miss
// leaves it alone. With keys type, width, height and next 0, asking for width searches, finds
// index 1 and sets next to 2, and height then matches at once.
const MapValue* ValueMap::find(std::string_view key, std::size_t& next) const {
    if (next < keys_.size() && keys_[next] == key) return &values_[next++];
    const std::size_t i = indexOf(key);
    if (i == npos) return nullptr;
    next = i + 1;
    return &values_[i];
}

const MapValue& ValueMap::at(std::string_view key) const {
    const MapValue* value = find(key);
    if (!value) throw std::out_of_range("No key \"" + std::string(key) + "\" in map");
    return *value;
}

void ValueMap::set(std::string key, MapValue value) {
    const std::size_t i = indexOf(key);
    if (i != npos) {
        values_[i] = std::move(value);
        return;
    }
    keys_.push_back(std::move(key));
    values_.push_back(std::move(value));
}

// Appends without searching, which is cheaper than set, but the caller must know the key is new. A
// duplicate would stay as a second entry that indexOf never reaches.
void ValueMap::add(std::string key, MapValue value) {
    keys_.push_back(std::move(key));
    values_.push_back(std::move(value));
}

bool ValueMap::erase(std::string_view key) {
    const std::size_t i = indexOf(key);
    if (i == npos) return false;
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i));
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
}

const MapValue& ValueMap::valueAt(std::size_t index) const { return values_.at(index); }

// Order counts: the same entries in a different sequence make unequal maps.
bool ValueMap::operator==(const ValueMap& other) const {
    return keys_ == other.keys_ && values_ == other.values_;
}

bool MapValue::asBool() const {
    if (!isBool()) throwKind(*this, "a truth value");
    return std::get<bool>(value_);
}

std::int64_t MapValue::asInt() const {
    if (!isInt()) throwKind(*this, "a whole number");
    return std::get<std::int64_t>(value_);
}

double MapValue::asDouble() const {
    if (!isDouble()) throwKind(*this, "a number");
    return std::get<double>(value_);
}

// Accepts both number kinds, unlike asDouble, which rejects a whole number. Whole numbers beyond
// 2^53 in size may be rounded by the cast.
double MapValue::asNumber() const {
    if (isInt()) return static_cast<double>(std::get<std::int64_t>(value_));
    if (!isDouble()) throwKind(*this, "a number");
    return std::get<double>(value_);
}

const std::string& MapValue::asText() const {
    if (!isText()) throwKind(*this, "a text");
    return std::get<std::string>(value_);
}

const ValueList& MapValue::asList() const {
    if (!isList()) throwKind(*this, "a list");
    return std::get<ValueList>(value_);
}

ValueList& MapValue::asList() {
    if (!isList()) throwKind(*this, "a list");
    return std::get<ValueList>(value_);
}

const ValueMap& MapValue::asMap() const {
    if (!isMap()) throwKind(*this, "a map");
    return std::get<ValueMap>(value_);
}

ValueMap& MapValue::asMap() {
    if (!isMap()) throwKind(*this, "a map");
    return std::get<ValueMap>(value_);
}

const DynamicCallback& MapValue::asCallback() const {
    if (!isCallback()) throwKind(*this, "a callback");
    return *std::get<std::shared_ptr<const DynamicCallback>>(value_);
}

// A value that is no callback throws in asCallback, before anything is run.
MapValue MapValue::call(IScriptContext& context, const ValueMap& variables) const {
    return asCallback()(context, variables);
}

// Text for messages, not a format to read back: texts are neither quoted nor escaped, so the list
// holding "a, b" looks the same as the list holding "a" and "b". Lists and maps recurse into their
// members.
std::string MapValue::toString() const {
    switch (kind()) {
        case Kind::Absent:
            return "null";
        case Kind::Bool:
            return std::get<bool>(value_) ? "true" : "false";
        case Kind::Int:
            return std::to_string(std::get<std::int64_t>(value_));
        case Kind::Double:
            return doubleToString(std::get<double>(value_));
        case Kind::Text:
            return std::get<std::string>(value_);
        case Kind::List: {
            std::string text = "[";
            const auto& list = std::get<ValueList>(value_);
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (i) text += ", ";
                text += list[i].toString();
            }
            return text + "]";
        }
        case Kind::Map: {
            std::string text = "{";
            const auto& map = std::get<ValueMap>(value_);
            for (std::size_t i = 0; i < map.size(); ++i) {
                if (i) text += ", ";
                text += map.keyAt(i) + ": " + map.valueAt(i).toString();
            }
            return text + "}";
        }
        case Kind::Callback:
            return "Closure";
    }
    return {};
}

// Values of different kinds are never equal, so 2 differs from 2.0. Callbacks compare by the
// shared object they point to, not by what they do.
bool MapValue::operator==(const MapValue& other) const { return value_ == other.value_; }

std::string_view kindName(MapValue::Kind kind) {
    switch (kind) {
        case MapValue::Kind::Absent:
            return "absent";
        case MapValue::Kind::Bool:
            return "truth value";
        case MapValue::Kind::Int:
            return "whole number";
        case MapValue::Kind::Double:
            return "number";
        case MapValue::Kind::Text:
            return "text";
        case MapValue::Kind::List:
            return "list";
        case MapValue::Kind::Map:
            return "map";
        case MapValue::Kind::Callback:
            return "callback";
    }
    return "unknown";
}
