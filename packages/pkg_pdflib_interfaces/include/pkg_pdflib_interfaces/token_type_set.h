/*
 * Packs a group of token types into one 64-bit word, so that membership, union and removal are
 * single bit operations usable in constant expressions. Combining two sets yields a new one and
 * leaves the operands as they were.
 */
#pragma once

// A set of token types, kept as one bit per TokenType member.

#include <pkg_pdflib_enums/token_type.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

class TokenTypeSet {
public:
    constexpr TokenTypeSet() = default;
    constexpr TokenTypeSet(std::initializer_list<TokenType> types) {
        for (TokenType type : types) bits_ |= bit(type);
    }

    constexpr bool contains(TokenType type) const { return (bits_ & bit(type)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr std::size_t size() const {
        std::size_t count = 0;
        // Each round clears the lowest set bit, so 0b1011 goes to 0b1010, 0b1000 and 0: three
        // rounds, size 3.
        for (std::uint64_t b = bits_; b; b &= b - 1) ++count;
        return count;
    }

    constexpr TokenTypeSet operator|(const TokenTypeSet& other) const {
        return fromBits(bits_ | other.bits_);
    }
    constexpr TokenTypeSet without(std::initializer_list<TokenType> types) const {
        return fromBits(bits_ & ~TokenTypeSet(types).bits_);
    }
    constexpr bool operator==(const TokenTypeSet&) const = default;

    // The members in TokenType order.
    std::vector<TokenType> members() const {
        std::vector<TokenType> result;
        for (TokenType type : values<TokenType>()) {
            if (contains(type)) result.push_back(type);
        }
        return result;
    }

private:
    // A shift by 64 or more is undefined, so a 65th TokenType member has to stop the build here.
    static_assert(EnumTable<TokenType>::names.size() <= 64);
    static constexpr std::uint64_t bit(TokenType type) {
        return std::uint64_t{1} << static_cast<unsigned>(type);
    }
    static constexpr TokenTypeSet fromBits(std::uint64_t bits) {
        TokenTypeSet set;
        set.bits_ = bits;
        return set;
    }

    std::uint64_t bits_ = 0;
};
