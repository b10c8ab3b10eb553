/*
 * Serves start_dragging for the calling window and turns the outcome into a reply. init() must run
 * before handle(), which dereferences the stored app handle.
 */
#include "framework/window_plugin.hpp"

#include <string>

namespace talvero::framework {

Result<void> WindowPlugin::init(const AppHandle& app) {
    app_ = app;
    return {};
}

bool WindowPlugin::handle(PluginCall& call) {
    // False leaves the call unanswered; true means a reply was sent, even a rejection.
    if (call.command != "start_dragging") return false;
    const auto& label = call.call.window;
    const auto window = app_->window(label);
    if (!window) {
        call.call.reply.reject("Window " + label + " not found");
        return true;
    }
    if (auto started = window->start_dragging(); !started) {
        call.call.reply.reject(started.error());
    } else {
        call.call.reply.resolve(nullptr);
    }
    return true;
}

}  // namespace talvero::framework
