#pragma once

#include <optional>
#include <string_view>

#include "common/result.hpp"
#include "framework/app_handle.hpp"
#include "framework/plugin.hpp"

namespace talvero::framework {

// The framework's event plugin ("event"): listen {event} and unlisten {event} tell the host which events the
// calling window's page listens for (see PageListeners).
class EventPlugin final : public Plugin {
public:
    std::string_view name() const override { return "event"; }
    Result<void> init(const AppHandle& app) override;
    bool handle(PluginCall& call) override;

private:
    std::optional<AppHandle> app_;
};

}  // namespace talvero::framework
