#pragma once

#include <string_view>

#include "common/result.hpp"
#include "framework/plugin.hpp"
#include "plugins/opener/url_launcher.hpp"

namespace talvero::plugins::opener {

// The open-URL plugin ("opener"): open_url {url} opens the address in the desktop's default handler when
// the plugin's scope admits it and it is an http, https, mailto or tel address; otherwise it answers
// "Not allowed to open url {url}". The pages' link handling calls it for links meant for the system browser.
class OpenerPlugin final : public framework::Plugin {
public:
    explicit OpenerPlugin(UrlLauncher launcher = UrlLauncher());

    std::string_view name() const override { return "opener"; }
    Result<void> init(const framework::AppHandle& app) override;
    bool handle(framework::PluginCall& call) override;

private:
    void open_url(framework::PluginCall& call);

    UrlLauncher launcher_;
};

}  // namespace talvero::plugins::opener
