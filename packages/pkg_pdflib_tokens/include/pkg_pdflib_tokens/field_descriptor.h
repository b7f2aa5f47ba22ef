#pragma once

// One table per token class describes its own fields: key, kind, constructor default,
// reader default and whether the writer leaves the key out when the value is absent.
// The writer, the reader, copyWith and the typed accessors all work from that table.

#include <pkg_pdflib_enums/enum_table.h>
#include <pkg_pdflib_interfaces/map_value.h>
#include <pkg_pdflib_interfaces/token_type_set.h>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class FieldKind { Text, Whole, Number, Truth, Enumeration, Dynamic, List };

enum class WriteRule {
    Always,      // the key is always written, an absent value as absent
    OmitAbsent,  // the key is left out when the value is absent
};

struct FieldDescriptor {
    std::string key;
    FieldKind kind = FieldKind::Text;
    WriteRule write = WriteRule::Always;
    MapValue readerDefault;       // for a missing key or an absent value
    bool readerRequires = false;  // a missing key is a failure instead (CDATA text)
    MapValue constructorDefault;  // absent and meaningless when constructorRequires
    bool constructorRequires = false;
    std::string_view enumTypeName;            // enumerations only
    std::vector<std::string_view> enumNames;  // enumerations only, member order
};

struct TokenDescriptor {
    TokenType type{};
    std::vector<FieldDescriptor> fields;  // own fields in declaration (writer) order
    bool hasComment = true;               // every class but Cdata
    std::size_t commentAt = 0;            // own fields written before "comment"
    TokenTypeSet allowedChildren;

    // Index of the field with that key, or fields.size().
    std::size_t indexOf(std::string_view key) const;
};

using FieldValues = std::vector<MapValue>;

// A constructor argument the caller must give: it has no default constructor, so leaving
// it out of a designated initializer does not compile.
template <class T>
class Required {
public:
    template <class U>
    requires std::constructible_from<T, U&&> Required(U&& value) : value_(std::forward<U>(value)) {}
    T& get() & { return value_; }
    T&& get() && { return std::move(value_); }

private:
    T value_;
};

template <class T>
T unwrapArg(Required<T>&& arg) {
    return std::move(arg).get();
}
template <class T>
T unwrapArg(T&& arg) {
    return std::forward<T>(arg);
}

// The kinds of fields: their constructor argument type, stored form and accessor.
namespace kinds {

struct Text {
    using Arg = std::string;
    using Get = const std::string&;
    static constexpr FieldKind kind = FieldKind::Text;
    static MapValue toValue(Arg arg) { return MapValue(std::move(arg)); }
    static Get get(const MapValue& value) { return value.asText(); }
};

struct Whole {
    using Arg = std::int64_t;
    using Get = std::int64_t;
    static constexpr FieldKind kind = FieldKind::Whole;
    static MapValue toValue(Arg arg) { return MapValue(arg); }
    static Get get(const MapValue& value) { return value.asInt(); }
};

struct Number {
    using Arg = double;
    using Get = double;
    static constexpr FieldKind kind = FieldKind::Number;
    static MapValue toValue(Arg arg) { return MapValue(arg); }
    static Get get(const MapValue& value) { return value.asNumber(); }
};

struct Truth {
    using Arg = bool;
    using Get = bool;
    static constexpr FieldKind kind = FieldKind::Truth;
    static MapValue toValue(Arg arg) { return MapValue(arg); }
    static Get get(const MapValue& value) { return value.asBool(); }
};

// A truth value that may be absent.
struct OptTruth {
    using Arg = std::optional<bool>;
    using Get = std::optional<bool>;
    static constexpr FieldKind kind = FieldKind::Truth;
    static MapValue toValue(Arg arg) { return arg ? MapValue(*arg) : MapValue(); }
    static Get get(const MapValue& value) {
        return value.isAbsent() ? std::nullopt : std::optional<bool>(value.asBool());
    }
};

// A number, a text (number, expression, option list) or a callback; resolved when played.
struct Dynamic {
    using Arg = MapValue;
    using Get = const MapValue&;
    static constexpr FieldKind kind = FieldKind::Dynamic;
    static MapValue toValue(Arg arg) { return arg; }
    static Get get(const MapValue& value) { return value; }
};

// A list that may be absent.
struct List {
    using Arg = MapValue;
    using Get = const MapValue&;
    static constexpr FieldKind kind = FieldKind::List;
    static MapValue toValue(Arg arg) { return arg; }
    static Get get(const MapValue& value) { return value; }
};

// An enumeration member, held and written as its name.
template <NamedEnum E>
struct Enum {
    using Arg = E;
    using Get = E;
    static constexpr FieldKind kind = FieldKind::Enumeration;
    static MapValue toValue(Arg arg) { return MapValue(name(arg)); }
    static Get get(const MapValue& value) { return fromName<E>(value.asText()); }
};

}  // namespace kinds

namespace field_descriptor_detail {

template <NamedEnum E>
void describeEnumOf(FieldDescriptor& desc) {
    desc.enumTypeName = EnumTable<E>::typeName;
    desc.enumNames.assign(EnumTable<E>::names.begin(), EnumTable<E>::names.end());
}

template <class K>
struct EnumOf {
    static void describe(FieldDescriptor&) {}
};
template <NamedEnum E>
struct EnumOf<kinds::Enum<E>> {
    static void describe(FieldDescriptor& desc) { describeEnumOf<E>(desc); }
};

// "template_" names the key "template": identifiers that are C++ keywords get a "_".
inline std::string keyOf(std::string_view identifier) {
    if (!identifier.empty() && identifier.back() == '_') identifier.remove_suffix(1);
    return std::string(identifier);
}

template <class K>
FieldDescriptor makeField(std::string_view identifier, WriteRule write, MapValue readerDefault,
                          bool readerRequires, MapValue constructorDefault,
                          bool constructorRequires) {
    FieldDescriptor desc;
    desc.key = keyOf(identifier);
    desc.kind = K::kind;
    desc.write = write;
    desc.readerDefault = std::move(readerDefault);
    desc.readerRequires = readerRequires;
    desc.constructorDefault = std::move(constructorDefault);
    desc.constructorRequires = constructorRequires;
    EnumOf<K>::describe(desc);
    return desc;
}

}  // namespace field_descriptor_detail
