#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/authority.hpp"
#include "framework/permission_tables.hpp"

namespace talvero::framework {

// The authority over resolved permission tables. A call is admitted when no denied grant of its command
// matches the calling window and page and at least one allowed grant does; it runs with the command
// scopes of the allowed grants that matched and with its plugin's global scope. Application commands
// (names without "plugin:") are not governed by the tables and never reach it.
class RuntimeAuthority final : public Authority {
public:
    explicit RuntimeAuthority(PermissionTables tables);
    // The lookup table points into the tables it owns.
    RuntimeAuthority(const RuntimeAuthority&) = delete;
    RuntimeAuthority& operator=(const RuntimeAuthority&) = delete;

    std::optional<CommandScopes> check(std::string_view full_name, std::string_view window_label,
                                       bool local_origin) const override;

    // The resolved tables, as built.
    const PermissionTables& tables() const { return tables_; }

private:
    struct CommandEntry {
        const std::vector<Grant>* allowed = nullptr;
        const std::vector<Grant>* denied = nullptr;
        const Scope* global = nullptr;
    };
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };

    PermissionTables tables_;
    std::unordered_map<std::string, CommandEntry, NameHash, std::equal_to<>> commands_;
};

}  // namespace talvero::framework
