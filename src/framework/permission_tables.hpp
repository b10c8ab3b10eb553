#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "framework/authority.hpp"
#include "framework/permission_manifest.hpp"

namespace talvero::framework {

// One window grant of a plugin command.
struct Grant {
    // Set when the grant holds for pages on the application's own origin; pages of any other origin are
    // granted nothing.
    bool local = true;
    // Glob patterns over window labels.
    std::vector<std::string> windows;
    // The command scope the command runs with under this grant.
    std::optional<std::uint64_t> scope_key;

    bool operator==(const Grant&) const = default;
};

// A capability resolved against the manifests. Command names are full ("plugin:http|fetch"); global scopes
// are keyed by plugin name ("http"); command-scope keys count from 1 in the order the permissions were
// reached.
struct PermissionTables {
    std::map<std::string, std::vector<Grant>, std::less<>> allowed;
    std::map<std::string, std::vector<Grant>, std::less<>> denied;
    std::map<std::uint64_t, Scope> command_scopes;
    std::map<std::string, Scope, std::less<>> global_scopes;
};

// Expands the capability's permission identifiers ("namespace:name", where the name is a permission, a
// set or `default`) through the manifests, sets recursively and across namespaces. A permission that
// allows commands grants them to the capability's windows, with a command scope of their own when the
// permission, or the capability entry that reached it, carries one; a permission that only carries a
// scope adds it to its plugin's global scope. Fails on an identifier no manifest defines, a set that
// contains itself, or a manifest named twice.
Result<PermissionTables> resolve_permissions(const std::vector<PermissionManifest>& manifests,
                                             const Capability& capability);

}  // namespace talvero::framework
