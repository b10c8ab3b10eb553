/*
 * Answers the pages' open command by looking it up in a one-entry table, decoding its path and
 * passing that to the launcher, the plugin's sole state.
 */
#include "plugins/shell/shell_plugin.hpp"

#include <string>
#include <tuple>
#include <utility>

#include "common/record.hpp"
#include "framework/url_scope.hpp"
#include "plugins/support/plugin_command.hpp"

namespace talvero::plugins::shell {

namespace {

struct OpenArgs {
    std::string path;
    static constexpr auto fields() { return std::tuple{field("path", &OpenArgs::path)}; }
};

}  // namespace

ShellPlugin::ShellPlugin(opener::UrlLauncher launcher) : launcher_(std::move(launcher)) {}

Result<void> ShellPlugin::init(const framework::AppHandle&) { return {}; }

bool ShellPlugin::handle(framework::PluginCall& call) {
    static constexpr Command<ShellPlugin> commands[] = {
        {"open", &ShellPlugin::open},
    };
    return run_command(*this, commands, call);
}

void ShellPlugin::open(framework::PluginCall& call) {
    run_now<OpenArgs>(call, [&](const OpenArgs& args) -> Result<void> {
        // Both tests must pass, so a scope that admits an address cannot by itself get past the
        // check on openable ones. A refusal returns before the launcher is reached.
        if (!framework::url_in_scope(call.scopes, args.path) || !opener::is_openable_url(args.path)) {
            return error("Not allowed to open " + args.path);
        }
        return launcher_.open(args.path);
    });
}

}  // namespace talvero::plugins::shell
