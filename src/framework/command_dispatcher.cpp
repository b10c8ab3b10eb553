/*
 * Splits calls by name prefix: plugin calls pass the authority and then go to the named plugin,
 * the rest go to the command handler. Whoever takes a call also takes over its reply; when nobody
 * does, the reply is rejected here. Plugins are owned by this object and searched in the order
 * they were added.
 */
#include "framework/command_dispatcher.hpp"

#include <algorithm>
#include <string>

#include "framework/app_handle.hpp"

namespace talvero::framework {
namespace {

constexpr std::string_view plugin_prefix = "plugin:";

std::string not_found(std::string_view name) { return "Command " + std::string(name) + " not found"; }

}  // namespace

CommandDispatcher::CommandDispatcher(std::shared_ptr<const Authority> authority, CommandHandler handler)
    : authority_(std::move(authority)), handler_(std::move(handler)) {}

void CommandDispatcher::add_plugin(std::unique_ptr<Plugin> plugin) { plugins_.push_back(std::move(plugin)); }

Plugin* CommandDispatcher::find_plugin(std::string_view name) const {
    auto found = std::find_if(plugins_.begin(), plugins_.end(),
                              [name](const auto& plugin) { return plugin->name() == name; });
    return found == plugins_.end() ? nullptr : found->get();
}

void CommandDispatcher::dispatch(const AppHandle& app, CommandCall call) const {
    if (call.name.starts_with(plugin_prefix)) {
        dispatch_to_plugin(std::move(call));
        return;
    }
    // An empty handler counts as not serving the name. After a false answer the call is untouched,
    // so its name and reply can still be used below.
    if (handler_ && handler_(app, call)) return;
    call.reply.reject(not_found(call.name));
}

void CommandDispatcher::dispatch_to_plugin(CommandCall call) const {
    // Refused calls learn nothing about which plugins exist: the check comes before the lookup.
    std::optional<CommandScopes> scopes;
    // Without an authority scopes stays empty, which refuses the call.
    if (authority_) scopes = authority_->check(call.name, call.window, call.local_origin);
    if (!scopes) {
        call.reply.reject("Command " + call.name + " not allowed by ACL");
        return;
    }
    // For "plugin:sql|execute" the target is "sql|execute" and bar is 3, giving plugin "sql" and
    // command "execute". A target without a bar finds no plugin and is rejected before bar is used
    // again.
    std::string_view target = std::string_view(call.name).substr(plugin_prefix.size());
    std::size_t bar = target.find('|');
    Plugin* plugin = bar == std::string_view::npos ? nullptr : find_plugin(target.substr(0, bar));
    if (plugin == nullptr) {
        call.reply.reject(not_found(call.name));
        return;
    }
    // target views call.name, so the command must be copied before call is moved; the braces
    // evaluate left to right. From here the reply is reached through plugin_call.
    PluginCall plugin_call{std::string(target.substr(bar + 1)), std::move(*scopes), std::move(call)};
    if (!plugin->handle(plugin_call)) plugin_call.call.reply.reject(not_found(plugin_call.call.name));
}

}  // namespace talvero::framework
