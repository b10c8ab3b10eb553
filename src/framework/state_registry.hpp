#pragma once

#include <memory>
#include <shared_mutex>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace talvero::framework {

// Records owned by the application for its whole life, one per type, reached by type from any thread.
// A record never moves and is never replaced, so references to it stay valid.
class StateRegistry {
public:
    // False, keeping the first record, when one of this type is managed already.
    template <class T>
    bool manage(std::shared_ptr<T> value) {
        return insert(typeid(T), std::move(value));
    }

    template <class T>
    T* find() const {
        return static_cast<T*>(lookup(typeid(T)).get());
    }

private:
    bool insert(std::type_index type, std::shared_ptr<void> value);
    std::shared_ptr<void> lookup(std::type_index type) const;

    mutable std::shared_mutex mutex_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> records_;
};

// A readable name of a type for diagnostics.
std::string type_name(const std::type_info& type);

}  // namespace talvero::framework
