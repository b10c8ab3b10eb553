#pragma once

#include <string_view>

#include "common/result.hpp"
#include "framework/plugin.hpp"

namespace talvero::plugins::permissions {

// The privacy-permission plugin ("macos-permissions"). A Linux desktop has no per-application gate for
// screen recording, the microphone, the camera, accessibility, input monitoring or full disk access: every
// check_<kind>_permission answers true and every request_<kind>_permission succeeds at once (null).
class PermissionsPlugin final : public framework::Plugin {
public:
    std::string_view name() const override { return "macos-permissions"; }
    Result<void> init(const framework::AppHandle& app) override;
    bool handle(framework::PluginCall& call) override;
};

}  // namespace talvero::plugins::permissions
