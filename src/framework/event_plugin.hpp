#pragma once

#include <optional>
#include <string_view>

#include "common/result.hpp"
#include "framework/app_handle.hpp"
#include "framework/plugin.hpp"

namespace talvero::framework {

// The framework's event plugin ("event"): listen {event} and unlisten {event} tell the host which events the
// calling window's page listens for (see PageListeners); emit {event, payload} sends an event to every window
// and the host's listeners, as AppHandle::emit does, when the command's scopes name the event (`{"event":
// name}` values): pages tell each other only what the configuration lets them.
class EventPlugin final : public Plugin {
public:
    std::string_view name() const override { return "event"; }
    Result<void> init(const AppHandle& app) override;
    bool handle(PluginCall& call) override;

private:
    std::optional<AppHandle> app_;
};

}  // namespace talvero::framework
