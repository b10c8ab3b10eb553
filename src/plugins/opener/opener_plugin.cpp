/*
 * Passes a page's URL to the desktop launcher after two independent checks: the scopes carried by
 * the call, then the fixed list of schemes. The launcher is reached only when both agree, and its
 * own failure becomes the command's answer.
 */
#include "plugins/opener/opener_plugin.hpp"

#include <string>
#include <tuple>
#include <utility>

#include "common/record.hpp"
#include "framework/url_scope.hpp"
#include "plugins/support/plugin_command.hpp"

namespace talvero::plugins::opener {

namespace {

struct OpenUrlArgs {
    std::string url;
    static constexpr auto fields() { return std::tuple{field("url", &OpenUrlArgs::url)}; }
};

}  // namespace

OpenerPlugin::OpenerPlugin(UrlLauncher launcher) : launcher_(std::move(launcher)) {}

Result<void> OpenerPlugin::init(const framework::AppHandle&) { return {}; }

bool OpenerPlugin::handle(framework::PluginCall& call) {
    static constexpr Command<OpenerPlugin> commands[] = {
        {"open_url", &OpenerPlugin::open_url},
    };
    return run_command(*this, commands, call);
}

void OpenerPlugin::open_url(framework::PluginCall& call) {
    run_now<OpenUrlArgs>(call, [&](const OpenUrlArgs& args) -> Result<void> {
        if (auto allowed = framework::check_open_url(call.scopes, args.url); !allowed) return allowed;
        if (!is_openable_url(args.url)) return error("Not allowed to open url " + args.url);
        return launcher_.open(args.url);
    });
}

}  // namespace talvero::plugins::opener
