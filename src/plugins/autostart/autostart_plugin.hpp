#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "common/result.hpp"
#include "framework/app_handle.hpp"
#include "framework/plugin.hpp"

namespace talvero::plugins::autostart {

// The launch-at-login plugin ("autostart"): enable writes the XDG autostart entry
// $XDG_CONFIG_HOME/autostart/<identifier>.desktop that starts this executable without arguments, disable
// removes it, is_enabled answers whether it is there and not hidden. Registering the plugin changes nothing.
class AutostartPlugin final : public framework::Plugin {
public:
    std::string_view name() const override { return "autostart"; }
    // Finds the running executable's absolute path; fails when the system cannot tell it.
    Result<void> init(const framework::AppHandle& app) override;
    bool handle(framework::PluginCall& call) override;

private:
    void enable(framework::PluginCall& call);
    void disable(framework::PluginCall& call);
    void is_enabled(framework::PluginCall& call);

    Result<std::filesystem::path> entry_path() const;

    std::optional<framework::AppHandle> app_;
    std::filesystem::path executable_;
};

}  // namespace talvero::plugins::autostart
