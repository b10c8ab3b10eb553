/*
 * Turns the permission list of one capability into tables of allowed and denied commands with
 * their scopes. A Resolver first indexes the manifests by name, which has to happen before the
 * capability is walked, then follows each entry: reach finds the manifest, expands sets by calling
 * itself, and hands each permission it ends at to apply, which alone writes the tables. The scope
 * attached to an entry travels unchanged through the whole expansion. The first error ends the
 * work and no tables are given back.
 */
#include "framework/permission_tables.hpp"

#include <algorithm>
#include <set>
#include <string_view>
#include <utility>

#include "common/json_read.hpp"
#include "common/strict_json.hpp"

namespace talvero::framework {
namespace {

constexpr std::string_view core_prefix = "core:";

// "core:window" -> "window": the framework's command groups are called like plugins.
std::string plugin_of(std::string_view space) {
    return std::string(space.starts_with(core_prefix) ? space.substr(core_prefix.size()) : space);
}

std::string hyphenated(std::string_view command) {
    std::string text(command);
    std::replace(text.begin(), text.end(), '_', '-');
    return text;
}

void append(std::vector<Json>& to, const std::optional<std::vector<Json>>& values) {
    if (values) to.insert(to.end(), values->begin(), values->end());
}

bool has_values(const ScopeValues& scope) { return scope.allow || scope.deny; }

// A permission's own scope followed by the one attached to the capability entry that reached it.
std::optional<Scope> merged_scope(const std::optional<ScopeValues>& own, const ScopeValues& attached) {
    // A list that is present but empty still makes a scope. Only when both sides leave out both
    // lists is there no value, and the grant then carries no scope key.
    if (!(own && has_values(*own)) && !has_values(attached)) return std::nullopt;
    Scope scope;
    if (own) {
        append(scope.allow, own->allow);
        append(scope.deny, own->deny);
    }
    append(scope.allow, attached.allow);
    append(scope.deny, attached.deny);
    return scope;
}

class Resolver {
public:
    explicit Resolver(const Capability& capability) : capability_(capability) {}

    Result<void> add_manifests(const std::vector<PermissionManifest>& manifests) {
        for (const auto& manifest : manifests) {
            if (!manifests_.emplace(manifest.name, &manifest).second) {
                return error("permission manifest `" + manifest.name + "` is given twice");
            }
        }
        return {};
    }

    Result<void> add_capability() {
        for (const auto& entry : capability_.permissions) {
            ScopeValues attached;
            std::string identifier;
            if (entry.is_string()) {
                identifier = entry.get<std::string>();
            } else {
                auto scoped = read_record<ScopedPermission>(entry);
                // Names the capability, since the reader's own message cannot tell which one held
                // the bad entry.
                if (!scoped) return error("capability `" + capability_.identifier + "`: " + scoped.error());
                identifier = std::move(scoped->identifier);
                attached = ScopeValues{std::move(scoped->allow), std::move(scoped->deny)};
            }
            if (auto reached = reach(identifier, attached); !reached) return reached;
        }
        return {};
    }

    PermissionTables take() { return std::move(tables_); }

private:
    Result<void> reach(std::string_view identifier, const ScopeValues& attached) {
        // The last colon splits, because a namespace may hold one itself: `core:window:allow-show`
        // gives `core:window` and `allow-show`.
        const auto colon = identifier.rfind(':');
        if (colon == std::string_view::npos) {
            return error("permission `" + std::string(identifier) + "` names no namespace");
        }
        const auto space = identifier.substr(0, colon);
        const auto name = identifier.substr(colon + 1);
        const auto found = manifests_.find(space);
        if (found == manifests_.end()) return unknown(identifier);
        const PermissionManifest& manifest = *found->second;

        // Reaching a permission twice with the same attached scope adds nothing; a set reaching itself
        // would never end.
        const auto visit = std::make_pair(std::string(identifier), to_json_text(attached_json(attached)));
        // The attached scope is part of the key, so the same permission reached with another scope
        // is applied again and adds its own grants.
        if (!visited_.insert(visit).second) {
            // A repeat is an error only while that set is still being expanded: if `a` lists `b`
            // and `b` lists `a`, the second `a` is found here. Two sets that share a member are
            // fine, and the member is applied once.
            if (std::find(expanding_.begin(), expanding_.end(), identifier) != expanding_.end()) {
                return error("permission set `" + std::string(identifier) + "` contains itself");
            }
            return {};
        }

        // The order decides which meaning a name has: a set hides a named permission, and a named
        // permission hides the allow or deny pair of a command.
        if (const auto* members = set_members(manifest, name)) {
            // Holds a view of the caller's text, which outlives this call. An error return leaves
            // the entry in place, which does no harm because the whole resolution ends with it.
            expanding_.emplace_back(identifier);
            for (const auto& member : *members) {
                const auto full =
                    member.find(':') == std::string::npos ? std::string(space) + ":" + member : member;
                if (auto reached = reach(full, attached); !reached) return reached;
            }
            expanding_.pop_back();
            return {};
        }
        if (manifest.permissions) {
            for (const auto& permission : *manifest.permissions) {
                // The first definition of a name is used; a later one with the same name is not
                // reached.
                if (permission.identifier != name) continue;
                const auto commands = permission.commands.value_or(PermissionCommands{});
                return apply(space, commands.allow.value_or(std::vector<std::string>{}),
                             commands.deny.value_or(std::vector<std::string>{}),
                             merged_scope(permission.scope, attached));
            }
        }
        if (manifest.commands) {
            for (const auto& command : *manifest.commands) {
                const auto scope = merged_scope(std::nullopt, attached);
                // Hyphens serve the comparison only: `allow-set-focus` finds the command
                // `set_focus`, and the tables get the name with its underscore.
                if (name == "allow-" + hyphenated(command)) return apply(space, {command}, {}, scope);
                if (name == "deny-" + hyphenated(command)) return apply(space, {}, {command}, scope);
            }
        }
        return unknown(identifier);
    }

    static const std::vector<std::string>* set_members(const PermissionManifest& manifest,
                                                       std::string_view name) {
        // Without a default set the search goes on, so a named permission called `default` can
        // still be found.
        if (name == "default") return manifest.default_set ? &*manifest.default_set : nullptr;
        if (!manifest.sets) return nullptr;
        for (const auto& set : *manifest.sets) {
            if (set.identifier == name) return &set.permissions;
        }
        return nullptr;
    }

    Result<void> apply(std::string_view space, const std::vector<std::string>& allow,
                       const std::vector<std::string>& deny, const std::optional<Scope>& scope) {
        const auto plugin = plugin_of(space);
        // Sets in `core` still work, as their expansion never comes here; only a permission that
        // would apply to `core` itself is refused.
        if (plugin == "core") return error("the namespace `core` holds no commands");
        // A permission without commands hands its scope to the plugin as a whole. Several such
        // permissions add up in one global scope.
        if (allow.empty() && deny.empty()) {
            if (scope) {
                Scope& global = tables_.global_scopes[plugin];
                global.allow.insert(global.allow.end(), scope->allow.begin(), scope->allow.end());
                global.deny.insert(global.deny.end(), scope->deny.begin(), scope->deny.end());
            }
            return {};
        }
        std::optional<std::uint64_t> key;
        // All commands allowed by this permission share one key, so the scope is stored once. Each
        // further call takes a new key, which keeps the scopes of different permissions apart.
        if (scope && !allow.empty()) {
            key = next_scope_key_++;
            tables_.command_scopes.emplace(*key, *scope);
        }
        for (const auto& command : allow) tables_.allowed[full_name(plugin, command)].push_back(grant(key));
        // A denial carries no scope key: it concerns the command as such, not some of its values.
        for (const auto& command : deny)
            tables_.denied[full_name(plugin, command)].push_back(grant(std::nullopt));
        return {};
    }

    Grant grant(std::optional<std::uint64_t> key) const {
        return Grant{capability_.local, capability_.windows, key};
    }

    // The command `set_focus` of `core:window` becomes `plugin:window|set_focus`.
    static std::string full_name(std::string_view plugin, std::string_view command) {
        return "plugin:" + std::string(plugin) + "|" + std::string(command);
    }

    static Json attached_json(const ScopeValues& attached) {
        return Json{{"allow", attached.allow.value_or(std::vector<Json>{})},
                    {"deny", attached.deny.value_or(std::vector<Json>{})}};
    }

    static Error unknown(std::string_view identifier) {
        return error("unknown permission `" + std::string(identifier) + "`");
    }

    const Capability& capability_;
    // Points into the caller's manifests, which must stay in place and unchanged while the
    // resolver is in use.
    std::map<std::string, const PermissionManifest*, std::less<>> manifests_;
    std::set<std::pair<std::string, std::string>> visited_;
    // The sets being expanded now, outermost first; visited_ in contrast keeps what was reached at
    // any time.
    std::vector<std::string_view> expanding_;
    PermissionTables tables_;
    // Counts from 1 in each resolver, so a key has a meaning only within the tables it came with.
    std::uint64_t next_scope_key_ = 1;
};

}  // namespace

Result<PermissionTables> resolve_permissions(const std::vector<PermissionManifest>& manifests,
                                             const Capability& capability) {
    Resolver resolver(capability);
    if (auto added = resolver.add_manifests(manifests); !added) return error(added.error());
    if (auto added = resolver.add_capability(); !added) return error(added.error());
    return resolver.take();
}

}  // namespace talvero::framework
