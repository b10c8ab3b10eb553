/*
 * Records each variable's old value, or its absence, before changing it, and replays those records
 * when the object dies.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace talvero::testing {

// Sets or clears the variables for one case and restores them afterwards.
class ScopedEnvironment {
public:
    void set(const char* name, std::optional<std::string> value) {
        if (const char* old = std::getenv(name)) {
            saved_.push_back({name, std::string(old)});
        } else {
            saved_.push_back({name, std::nullopt});
        }
        apply(name, value);
    }
    ~ScopedEnvironment() {
        // Newest first: a variable changed from A to B and then to C goes back to B and ends at A.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) apply(it->first, it->second);
    }

private:
    static void apply(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // Holds the bare name pointer, so the name must outlive this object, as a string literal does.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

}  // namespace talvero::testing
