#pragma once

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

    T* find(std::string_view key) { return find_in(*this, key); }
    const T* find(std::string_view key) const { return find_in(*this, key); }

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
    template <class Self>
    static auto find_in(Self& self, std::string_view key) -> decltype(&self.entries_.front().second) {
        for (auto& entry : self.entries_) {
            if (entry.first == key) return &entry.second;
        }
        return nullptr;
    }

    std::vector<Entry> entries_;
};

}  // namespace talvero
