#pragma once

#include <string_view>

#include "common/result.hpp"
#include "framework/plugin.hpp"
#include "plugins/opener/url_launcher.hpp"

namespace talvero::plugins::shell {

// The process-launching plugin ("shell"): open {path} hands an address to the desktop's default handler,
// like the opener, within the plugin's scope and only for http, https, mailto and tel; anything else is
// refused with "Not allowed to open {path}". It runs no other program and never a shell.
class ShellPlugin final : public framework::Plugin {
public:
    explicit ShellPlugin(opener::UrlLauncher launcher = opener::UrlLauncher());

    std::string_view name() const override { return "shell"; }
    Result<void> init(const framework::AppHandle& app) override;
    bool handle(framework::PluginCall& call) override;

private:
    void open(framework::PluginCall& call);

    opener::UrlLauncher launcher_;
};

}  // namespace talvero::plugins::shell
