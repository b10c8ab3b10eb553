#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "common/json.hpp"
#include "common/record.hpp"

namespace talvero::framework {

// Allow and deny values of a scope as a manifest or a capability writes them; either list may be left out.
struct ScopeValues {
    std::optional<std::vector<Json>> allow;
    std::optional<std::vector<Json>> deny;

    static constexpr auto fields() {
        return std::tuple{field("allow", &ScopeValues::allow), field("deny", &ScopeValues::deny)};
    }
};

struct PermissionCommands {
    std::optional<std::vector<std::string>> allow;
    std::optional<std::vector<std::string>> deny;

    static constexpr auto fields() {
        return std::tuple{field("allow", &PermissionCommands::allow),
                          field("deny", &PermissionCommands::deny)};
    }
};

// A named permission beyond the allow-/deny- pair that every command gets.
struct PermissionDefinition {
    std::string identifier;
    std::optional<PermissionCommands> commands;
    std::optional<ScopeValues> scope;

    static constexpr auto fields() {
        return std::tuple{field("identifier", &PermissionDefinition::identifier),
                          field("commands", &PermissionDefinition::commands),
                          field("scope", &PermissionDefinition::scope)};
    }
};

// Member identifiers are "name" within the set's own namespace or "namespace:name" across namespaces.
struct PermissionSet {
    std::string identifier;
    std::vector<std::string> permissions;

    static constexpr auto fields() {
        return std::tuple{field("identifier", &PermissionSet::identifier),
                          field("permissions", &PermissionSet::permissions)};
    }
};

// What a plugin (namespace "sql") or a command group of the framework (namespace "core:window") says about
// its commands: each command gets the permissions "allow-<command>" and "deny-<command>" (underscores
// written as hyphens); the named permissions and sets come on top, and "default" is the set that
// "<namespace>:default" names.
struct PermissionManifest {
    std::string name;
    std::optional<std::vector<std::string>> commands;
    std::optional<std::vector<PermissionDefinition>> permissions;
    std::optional<std::vector<PermissionSet>> sets;
    std::optional<std::vector<std::string>> default_set;

    static constexpr auto fields() {
        return std::tuple{
            field("name", &PermissionManifest::name), field("commands", &PermissionManifest::commands),
            field("permissions", &PermissionManifest::permissions), field("sets", &PermissionManifest::sets),
            field("default", &PermissionManifest::default_set)};
    }
};

// One entry of a capability's permission list written as an object: the identifier with a scope that the
// capability attaches to every permission it reaches.
struct ScopedPermission {
    std::string identifier;
    std::optional<std::vector<Json>> allow;
    std::optional<std::vector<Json>> deny;

    static constexpr auto fields() {
        return std::tuple{field("identifier", &ScopedPermission::identifier),
                          field("allow", &ScopedPermission::allow), field("deny", &ScopedPermission::deny)};
    }
};

// The grant of permissions to windows. `permissions` holds identifiers as text or as ScopedPermission
// objects. Only pages on the application's own origin are granted anything, and only when `local` is set.
struct Capability {
    std::string identifier;
    std::vector<std::string> windows;
    bool local = true;
    std::vector<Json> permissions;

    static constexpr auto fields() {
        return std::tuple{field("identifier", &Capability::identifier),
                          field("windows", &Capability::windows), field("local", &Capability::local),
                          field("permissions", &Capability::permissions)};
    }
};

}  // namespace talvero::framework
