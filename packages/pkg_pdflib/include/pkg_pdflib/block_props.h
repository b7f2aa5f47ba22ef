#pragma once

#include <pkg_pdflib/box_placement.h>
#include <pkg_pdflib_enums/enum_table.h>

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// A member of any named enumeration, kept by its enumeration's name and index.
struct EnumValue {
    std::string_view typeName;
    std::size_t index = 0;
    std::string_view name;

    template <NamedEnum E>
    static EnumValue of(E value) {
        return {EnumTable<E>::typeName, enumIndex(value), ::name(value)};
    }
    // The member as E; throws std::invalid_argument for another enumeration.
    template <NamedEnum E>
    E as() const {
        if (typeName != EnumTable<E>::typeName) {
            throw std::invalid_argument(std::string(typeName) + " is not " +
                                        std::string(EnumTable<E>::typeName));
        }
        return static_cast<E>(index);
    }
    std::string toString() const { return std::string(typeName) + "." + std::string(name); }
    bool operator==(const EnumValue& other) const {
        return typeName == other.typeName && index == other.index;
    }
};

// Values a block property can take.
using BlockValue = std::variant<double, long long, bool, std::string, EnumValue,
                                std::vector<double>, BoxPosition, BoxSize, BoxPlacement>;

// Text form of a value: reals shortest with ".0" on whole values, flags
// "true"/"false", members "Enum.member", lists "[a, b]", boxes as their own.
std::string blockValueToString(const BlockValue& value);

// Text-keyed map that keeps insertion order.
class BlockValueMap {
public:
    using Entry = std::pair<std::string, BlockValue>;

    // Replaces an existing value in place, else appends.
    void set(const std::string& key, BlockValue value);
    bool contains(const std::string& key) const { return index_.count(key) != 0; }
    // Throws std::out_of_range for a missing key.
    const BlockValue& at(const std::string& key) const;
    std::vector<std::string> keys() const;
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    template <class T>
    const T& get(const std::string& key) const {
        return std::get<T>(at(key));
    }

private:
    std::vector<Entry> entries_;
    std::map<std::string, std::size_t> index_;
};

// A block's eleven dimension entries; text "key=value , key=value ".
class BlockDim : public BlockValueMap {
public:
    std::string toString() const;
};

// All 108 properties of a block; text "<key=value key={value} >".
class BlockProps : public BlockValueMap {
public:
    std::string toString() const;
};
