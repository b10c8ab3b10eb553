/*
 * Routes the plugin's one command to machine_identifier with the application's own identifier and
 * the default sources. init must come first, since the command reads the identifier through the
 * handle stored there.
 */
#include "plugins/machine_uid/machine_uid_plugin.hpp"

#include "plugins/machine_uid/machine_identifier.hpp"
#include "plugins/support/plugin_command.hpp"

namespace talvero::plugins::machine_uid {

Result<void> MachineUidPlugin::init(const framework::AppHandle& app) {
    app_ = app;
    return {};
}

bool MachineUidPlugin::handle(framework::PluginCall& call) {
    static constexpr Command<MachineUidPlugin> commands[] = {
        {"get_machine_uid", &MachineUidPlugin::get_machine_uid},
    };
    return run_command(*this, commands, call);
}

void MachineUidPlugin::get_machine_uid(framework::PluginCall& call) {
    // The handle is dereferenced without a check, so it must be set by now.
    run_now<NoArgs>(call, [this](NoArgs) { return machine_identifier(app_->context().identifier); });
}

}  // namespace talvero::plugins::machine_uid
