#pragma once

#include <optional>
#include <string_view>

#include "common/result.hpp"
#include "framework/app_handle.hpp"
#include "framework/plugin.hpp"

namespace talvero::plugins::machine_uid {

// The machine-identifier plugin ("machine-uid"): get_machine_uid answers machine_identifier() for the
// application. The permission tables grant it to no window; the host calls machine_identifier() itself.
class MachineUidPlugin final : public framework::Plugin {
public:
    std::string_view name() const override { return "machine-uid"; }
    Result<void> init(const framework::AppHandle& app) override;
    bool handle(framework::PluginCall& call) override;

private:
    void get_machine_uid(framework::PluginCall& call);

    std::optional<framework::AppHandle> app_;
};

}  // namespace talvero::plugins::machine_uid
