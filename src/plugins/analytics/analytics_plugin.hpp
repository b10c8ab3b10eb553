#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/json.hpp"
#include "common/result.hpp"
#include "framework/app_handle.hpp"
#include "framework/plugin.hpp"
#include "framework/task_scope.hpp"

namespace talvero::plugins::analytics {

// The analytics service's settings as start-up passes them. The project key is a deployment setting:
// while it is empty nothing is ever sent.
struct AnalyticsConfig {
    std::string api_key;
    std::string api_host = "https://us.i.posthog.com";
    // The web client's options: session recording disabled, no automatic page-view or page-leave events;
    // cookie, debug, persistence and person-profile options left unset.
    Json options = {
        {"disable_session_recording", true}, {"capture_pageview", false}, {"capture_pageleave", false}};
};

// The product-analytics plugin ("posthog"). get_config answers {apiKey, apiHost, options} for the page's
// client; get_distinct_id a random identifier kept in the data directory (made at first use). capture
// {event, properties?}, identify {distinctId, properties?}, alias {alias} and reset accept their arguments
// and send nothing while the key is empty; with a key they send the event to {apiHost}/capture/.
class AnalyticsPlugin final : public framework::Plugin {
public:
    explicit AnalyticsPlugin(AnalyticsConfig config);

    std::string_view name() const override { return "posthog"; }
    Result<void> init(const framework::AppHandle& app) override;
    bool handle(framework::PluginCall& call) override;

private:
    void get_config(framework::PluginCall& call);
    void get_distinct_id(framework::PluginCall& call);
    void capture(framework::PluginCall& call);
    void identify(framework::PluginCall& call);
    void alias(framework::PluginCall& call);
    void reset(framework::PluginCall& call);

    // The stored identifier, made and stored when there is none (or `fresh` asks for a new one).
    Result<std::string> distinct_id(bool fresh = false);
    Result<void> store_distinct_id(const std::string& id);
    // Sends one event unless the key is empty.
    void send(framework::PluginCall& call, std::string event, Json properties,
              std::optional<std::string> as = {});

    AnalyticsConfig config_;
    std::optional<framework::AppHandle> app_;
    std::mutex id_mutex_;
};

}  // namespace talvero::plugins::analytics
