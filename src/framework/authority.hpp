#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "common/json.hpp"

namespace talvero::framework {

// Values a plugin checks its inputs against (URL or path patterns), as the permission tables give them.
struct Scope {
    std::vector<Json> allow;
    std::vector<Json> deny;
};

// What a plugin command runs with once admitted: the scopes of the grants that admitted it and the
// global scope of its plugin.
struct CommandScopes {
    std::vector<Scope> command;
    Scope global;
};

// Decides which plugin commands a window may call. Read-only once built, so it is consulted from the
// main thread without a lock.
class Authority {
public:
    virtual ~Authority() = default;

    // The scopes the command runs with when the window (a page on the application's own origin when
    // local_origin is set) may call it by its full name ("plugin:sql|execute"); no value when refused.
    virtual std::optional<CommandScopes> check(std::string_view full_name, std::string_view window_label,
                                               bool local_origin) const = 0;
};

}  // namespace talvero::framework
