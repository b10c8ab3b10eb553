/*
 * Decides whether a window may run a plugin command and collects the scopes it runs with. The
 * constructor joins the allowed grants, denied grants and plugin's global scope of each command in
 * one entry. A check then looks up that entry, tries denied grants before allowed ones and gathers
 * scopes last.
 */
#include "framework/runtime_authority.hpp"

#include <algorithm>

#include "framework/glob.hpp"

namespace talvero::framework {
namespace {

// "plugin:http|fetch" -> "http".
std::string_view plugin_of(std::string_view full_name) {
    constexpr std::string_view prefix = "plugin:";
    if (!full_name.starts_with(prefix)) return {};
    full_name.remove_prefix(prefix.size());
    // Without a '|', find gives npos and the whole rest counts as the plugin name.
    return full_name.substr(0, full_name.find('|'));
}

bool admits(const Grant& grant, std::string_view window_label, bool local_origin) {
    if (!grant.local || !local_origin) return false;
    return std::any_of(
        grant.windows.begin(), grant.windows.end(),
        [window_label](const std::string& pattern) { return glob_match(pattern, window_label); });
}

bool any_admits(const std::vector<Grant>* grants, std::string_view window_label, bool local_origin) {
    if (grants == nullptr) return false;
    return std::any_of(grants->begin(), grants->end(),
                       [&](const Grant& grant) { return admits(grant, window_label, local_origin); });
}

}  // namespace

RuntimeAuthority::RuntimeAuthority(PermissionTables tables) : tables_(std::move(tables)) {
    // A command listed in just one table keeps null for the other. The pointers stay valid because
    // tables_ is already in place and is not changed afterwards.
    for (const auto& [name, grants] : tables_.allowed) commands_[name].allowed = &grants;
    for (const auto& [name, grants] : tables_.denied) commands_[name].denied = &grants;
    for (auto& [name, entry] : commands_) {
        const auto global = tables_.global_scopes.find(plugin_of(name));
        if (global != tables_.global_scopes.end()) entry.global = &global->second;
    }
}

std::optional<CommandScopes> RuntimeAuthority::check(std::string_view full_name,
                                                     std::string_view window_label, bool local_origin) const {
    const auto found = commands_.find(full_name);
    if (found == commands_.end()) return std::nullopt;
    const CommandEntry& entry = found->second;
    if (any_admits(entry.denied, window_label, local_origin)) return std::nullopt;
    if (!any_admits(entry.allowed, window_label, local_origin)) return std::nullopt;

    CommandScopes scopes;
    // An allowed grant has matched, so the pointer is not null here. With grants for window "main"
    // under key 1 and "other" under key 2, a call from "main" gets just scope 1.
    for (const Grant& grant : *entry.allowed) {
        if (!grant.scope_key || !admits(grant, window_label, local_origin)) continue;
        const auto scope = tables_.command_scopes.find(*grant.scope_key);
        if (scope != tables_.command_scopes.end()) scopes.command.push_back(scope->second);
    }
    if (entry.global != nullptr) scopes.global = *entry.global;
    return scopes;
}

}  // namespace talvero::framework
