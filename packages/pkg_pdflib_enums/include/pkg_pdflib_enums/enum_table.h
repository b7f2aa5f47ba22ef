#pragma once

// Name tables for the enumerations whose member names are engine keywords or
// values in the script token files. Each enumeration specialises EnumTable with
// its type name and its member names in declaration order; the free functions
// below work for every such enumeration.

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

template <class E>
struct EnumTable;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    { EnumTable<E>::typeName } -> std::convertible_to<std::string_view>;
    EnumTable<E>::names.size();
};

namespace enum_table_detail {
// Thrown by fromName: std::invalid_argument with "No enum value with that name: "<name>"".
[[noreturn]] void throwNoEnumValue(std::string_view name);
[[noreturn]] void throwNoEnumIndex(std::string_view typeName, long long index);

template <NamedEnum E, std::size_t... I>
constexpr auto makeValues(std::index_sequence<I...>) {
    return std::array<E, sizeof...(I)>{static_cast<E>(I)...};
}
}  // namespace enum_table_detail

template <NamedEnum E>
inline constexpr auto allEnumValues =
    enum_table_detail::makeValues<E>(std::make_index_sequence<EnumTable<E>::names.size()>{});

// All members, in order.
template <NamedEnum E>
constexpr const auto& values() {
    return allEnumValues<E>;
}

// Position of the member in its enumeration, counted from 0.
template <NamedEnum E>
constexpr std::size_t enumIndex(E value) {
    return static_cast<std::size_t>(value);
}

// The member's name, exactly as written in token files and option lists.
template <NamedEnum E>
constexpr std::string_view name(E value) {
    return EnumTable<E>::names.at(enumIndex(value));
}

// "<Enumeration>.<member>", the printed form used in messages.
template <NamedEnum E>
std::string toString(E value) {
    std::string text(EnumTable<E>::typeName);
    text += '.';
    text += name(value);
    return text;
}

// Exact, case-sensitive lookup; an unknown name throws std::invalid_argument.
template <NamedEnum E>
E fromName(std::string_view memberName) {
    // The names sorted once (with their positions, the first of equal names first):
    // a converted script looks up a token type for every token.
    using Entry = std::pair<std::string_view, std::size_t>;
    static const auto sorted = [] {
        const auto& names = EnumTable<E>::names;
        std::array<Entry, std::tuple_size_v<std::remove_cvref_t<decltype(names)>>> entries{};
        for (std::size_t i = 0; i < names.size(); ++i) entries[i] = Entry(names[i], i);
        std::sort(entries.begin(), entries.end());
        return entries;
    }();
    const auto found = std::lower_bound(sorted.begin(), sorted.end(), Entry(memberName, 0));
    if (found != sorted.end() && found->first == memberName) return static_cast<E>(found->second);
    enum_table_detail::throwNoEnumValue(memberName);
}

// Member by index (engine numbers for line cap, line join, text rendering).
template <NamedEnum E>
E fromIndex(long long index) {
    if (index < 0 || static_cast<unsigned long long>(index) >= EnumTable<E>::names.size()) {
        enum_table_detail::throwNoEnumIndex(EnumTable<E>::typeName, index);
    }
    return static_cast<E>(index);
}
