/*
 * Answers the pages' keychain commands from the application's shared secret store. handle passes a
 * table of names and methods to run_command; the chosen method hands run_in_task an argument
 * struct type and a lambda that does the store work. init has to come first, as the commands
 * dereference app_ unchecked.
 */
#include "plugins/keychain/keychain_plugin.hpp"

#include <tuple>
#include <utility>

#include "common/record.hpp"
#include "plugins/keychain/app_secret_store.hpp"
#include "plugins/support/plugin_command.hpp"

namespace talvero::plugins::keychain {

namespace {

// A page cannot read or replace the host's own secrets (the hosted service key) through its item names.
std::string item_name(const std::string& key) { return "item:" + key; }

// Shared by get_item and remove_item, which both need the key alone.
struct KeyArgs {
    std::string key;
    static constexpr auto fields() { return std::tuple{field("key", &KeyArgs::key)}; }
};

struct SaveArgs {
    std::string key;
    std::string password;
    static constexpr auto fields() {
        return std::tuple{field("key", &SaveArgs::key), field("password", &SaveArgs::password)};
    }
};

}  // namespace

Result<void> KeychainPlugin::init(const framework::AppHandle& app) {
    app_ = app;
    return {};
}

bool KeychainPlugin::handle(framework::PluginCall& call) {
    static constexpr Command<KeychainPlugin> commands[] = {
        {"get_item", &KeychainPlugin::get_item},
        {"save_item", &KeychainPlugin::save_item},
        {"remove_item", &KeychainPlugin::remove_item},
    };
    return run_command(*this, commands, call);
}

// The lambda carries its own copy of the handle, so it does not reach back into the plugin.
// Looking the store up inside it makes a first-use opening part of the task's work. A key "mail"
// reads the entry "item:mail".
void KeychainPlugin::get_item(framework::PluginCall& call) {
    run_in_task<KeyArgs>(
        *app_, call, [app = *app_](KeyArgs args) { return app_secret_store(app).get(item_name(args.key)); });
}

void KeychainPlugin::save_item(framework::PluginCall& call) {
    run_in_task<SaveArgs>(*app_, call, [app = *app_](SaveArgs args) {
        return app_secret_store(app).set(item_name(args.key), args.password);
    });
}

void KeychainPlugin::remove_item(framework::PluginCall& call) {
    run_in_task<KeyArgs>(*app_, call, [app = *app_](KeyArgs args) {
        return app_secret_store(app).remove(item_name(args.key));
    });
}

}  // namespace talvero::plugins::keychain
