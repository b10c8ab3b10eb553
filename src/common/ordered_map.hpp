#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace talvero {

// A string-keyed map that keeps its entries in insertion order, so a JSON object read into it and written
// back keeps the document's key order. Small maps only: lookups are linear.
template <class T>
class OrderedMap {
  public:
    using Entry = std::pair<std::string, T>;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries) {
        for (const Entry& entry : entries) insert_or_assign(entry.first, entry.second);
    }

    T* find(std::string_view key) {
        for (Entry& entry : entries_) {
            if (entry.first == key) return &entry.second;
        }
        return nullptr;
    }
    const T* find(std::string_view key) const { return const_cast<OrderedMap*>(this)->find(key); }

    // A new key goes to the end; an existing one keeps its place and takes the new value.
    void insert_or_assign(std::string key, T value) {
        if (T* existing = find(key)) {
            *existing = std::move(value);
        } else {
            entries_.emplace_back(std::move(key), std::move(value));
        }
    }

    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    bool operator==(const OrderedMap&) const = default;

  private:
    std::vector<Entry> entries_;
};

}  // namespace talvero
