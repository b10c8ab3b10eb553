/*
 * Type-erased storage behind the registry's templates: insertion locks the mutex exclusively while
 * lookups share it, so readers on several threads do not block one another.
 */
#include "framework/state_registry.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>

namespace talvero::framework {

bool StateRegistry::insert(std::type_index type, std::shared_ptr<void> value) {
    std::unique_lock lock(mutex_);
    // emplace keeps an existing entry and yields false, so pointers handed out by find() stay
    // valid.
    return records_.emplace(type, std::move(value)).second;
}

std::shared_ptr<void> StateRegistry::lookup(std::type_index type) const {
    std::shared_lock lock(mutex_);
    auto found = records_.find(type);
    return found == records_.end() ? nullptr : found->second;
}

std::string type_name(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates with malloc, hence free as the deleter.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? demangled.get() : type.name();
}

}  // namespace talvero::framework
