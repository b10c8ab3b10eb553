#include "framework/event_plugin.hpp"

#include <string>

namespace talvero::framework {

Result<void> EventPlugin::init(const AppHandle& app) {
    app_ = app;
    return {};
}

bool EventPlugin::handle(PluginCall& call) {
    const bool listen = call.command == "listen";
    if (!listen && call.command != "unlisten") return false;
    const Json* args = call.call.args();
    const Json* event =
        args != nullptr && args->is_object() && args->contains("event") ? &args->at("event") : nullptr;
    if (event == nullptr || !event->is_string()) {
        call.call.reply.reject("invalid args for command `" + call.command + "`: event must be text");
        return true;
    }
    auto& listeners = app_->page_listeners();
    if (listen) {
        if (auto listened = listeners.listen(call.call.window, event->get<std::string>()); !listened) {
            call.call.reply.reject(listened.error());
            return true;
        }
    } else {
        listeners.unlisten(call.call.window, event->get<std::string>());
    }
    call.call.reply.resolve(nullptr);
    return true;
}

}  // namespace talvero::framework
