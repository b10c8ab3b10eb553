#pragma once

#include <string_view>

#include "common/result.hpp"
#include "framework/plugin.hpp"

namespace talvero::plugins::panel {

// The floating-panel plugin ("nspanel"): adds the PanelRegistry to the application's managed state. It has
// no commands of its own; the pages are granted none.
class PanelPlugin final : public framework::Plugin {
public:
    std::string_view name() const override { return "nspanel"; }
    Result<void> init(const framework::AppHandle& app) override;
    bool handle(framework::PluginCall& call) override;
};

}  // namespace talvero::plugins::panel
