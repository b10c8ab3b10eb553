/*
 * Puts the application's parts together and registers plugins, each of which joins the dispatcher
 * only once its init has succeeded.
 */
#include "framework/app.hpp"

#include <string>

namespace talvero::framework {

App::App(Context context, Platform platform, StateRegistry& states, CommandHandler handler)
    : context_(std::move(context)),
      platform_(std::move(platform)),
      states_(states),
      dispatcher_(context_.authority, std::move(handler)),
      runtime_(platform_.event_loop) {}

Result<void> App::register_plugin(std::unique_ptr<Plugin> plugin) {
    std::string name(plugin->name());
    if (dispatcher_.find_plugin(name) != nullptr)
        return error("A plugin named " + name + " is registered already");
    // On failure the plugin is destroyed on return and was never added, so its name stays free for
    // another attempt.
    if (auto initialised = plugin->init(handle()); !initialised) {
        return error("Failed to initialize plugin " + name + ": " + initialised.error());
    }
    dispatcher_.add_plugin(std::move(plugin));
    return {};
}

}  // namespace talvero::framework
