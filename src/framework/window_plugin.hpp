#pragma once

#include <optional>
#include <string_view>

#include "common/result.hpp"
#include "framework/app_handle.hpp"
#include "framework/plugin.hpp"

namespace talvero::framework {

// The framework's window plugin ("window"): start_dragging moves the calling window with the pointer while
// the pressed button stays down. It serves the pages' drag regions; the plugin's other commands stay unserved
// until something needs them.
class WindowPlugin final : public Plugin {
public:
    std::string_view name() const override { return "window"; }
    Result<void> init(const AppHandle& app) override;
    bool handle(PluginCall& call) override;

private:
    std::optional<AppHandle> app_;
};

}  // namespace talvero::framework
