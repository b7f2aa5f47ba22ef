#pragma once

// A map that iterates in the order its keys were first set: the players list and
// release what a document loaded in the order it was loaded. Setting an existing key
// keeps its place. Iterators and references are invalidated by inserting a new key.

#include <initializer_list>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

template <class Key, class Value>
class InsertionOrderedMap {
public:
    using value_type = std::pair<Key, Value>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    InsertionOrderedMap() = default;
    InsertionOrderedMap(std::initializer_list<value_type> entries) {
        for (const value_type& entry : entries) (*this)[entry.first] = entry.second;
    }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    iterator find(const Key& key) {
        const auto at = index_.find(key);
        return at == index_.end() ? end() : begin() + static_cast<std::ptrdiff_t>(at->second);
    }
    const_iterator find(const Key& key) const {
        const auto at = index_.find(key);
        return at == index_.end() ? end() : begin() + static_cast<std::ptrdiff_t>(at->second);
    }
    bool contains(const Key& key) const { return index_.contains(key); }
    std::size_t count(const Key& key) const { return contains(key) ? 1 : 0; }
    const Value& at(const Key& key) const {
        const auto it = find(key);
        if (it == end()) throw std::out_of_range("InsertionOrderedMap::at");
        return it->second;
    }

    Value& operator[](const Key& key) { return emplace(key, Value()).first->second; }
    // Adds the entry at the end unless the key is present; like std::map::emplace.
    template <class V>
    std::pair<iterator, bool> emplace(const Key& key, V&& value) {
        if (const auto it = find(key); it != end()) return {it, false};
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::forward<V>(value));
        return {std::prev(end()), true};
    }
    // The same entries in the same order.
    bool operator==(const InsertionOrderedMap& other) const { return entries_ == other.entries_; }

    void clear() {
        entries_.clear();
        index_.clear();
    }

private:
    std::vector<value_type> entries_;
    std::map<Key, std::size_t> index_;
};
