/*
 * Stores owned objects in a vector and gives out the index as an integer handle. Removing an item
 * empties its slot without erasing it, so other handles stay valid and an old one finds nothing.
 */
#pragma once

#include "engine_error.h"

#include <memory>
#include <string>
#include <vector>

namespace pdfe {

// Handles of one kind: numbered from 0 per instance, never reused.
template <class T>
class HandleTable {
public:
    explicit HandleTable(std::string kind) : kind_(std::move(kind)) {}

    int add(std::unique_ptr<T> item)
    {
        slots_.push_back(std::move(item));
        return static_cast<int>(slots_.size() - 1);
    }

    T* find(int handle) const
    {
        // The sign is tested first, since a negative handle cast to size_t would become a huge
        // index.
        if (handle < 0 || static_cast<size_t>(handle) >= slots_.size())
            return nullptr;
        return slots_[static_cast<size_t>(handle)].get();
    }

    T& get(int handle) const
    {
        // An emptied slot fails just like a number that was not given out; find is the variant
        // that returns null.
        if (T* item = find(handle))
            return *item;
        fail("Invalid " + kind_ + " handle " + std::to_string(handle));
    }

    void remove(int handle)
    {
        if (find(handle))
            slots_[static_cast<size_t>(handle)].reset();
    }

    // Drops every item but keeps the numbering going.
    void clear()
    {
        for (auto& slot : slots_)
            slot.reset();
    }

    template <class F>
    void forEach(F&& f) const
    {
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i])
                f(static_cast<int>(i), *slots_[i]);
    }

    const std::string& kind() const { return kind_; }

private:
    std::string kind_;
    std::vector<std::unique_ptr<T>> slots_;
};

} // namespace pdfe
