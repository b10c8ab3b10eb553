// Every plugin of this folder behind the program's own permission tables: each granted command is refused
// to a screen-selection window and reaches its plugin from "main" and "dashboard"; the machine identifier
// and the updater's separate download and install steps reach no window at all.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "plugins/analytics/analytics_plugin.hpp"
#include "plugins/autostart/autostart_plugin.hpp"
#include "plugins/fs/fs_plugin.hpp"
#include "plugins/http/http_plugin.hpp"
#include "plugins/keychain/keychain_plugin.hpp"
#include "plugins/machine_uid/machine_uid_plugin.hpp"
#include "plugins/opener/opener_plugin.hpp"
#include "plugins/panel/panel_plugin.hpp"
#include "plugins/path/path_plugin.hpp"
#include "plugins/permissions/permissions_plugin.hpp"
#include "plugins/plugin_app.hpp"
#include "plugins/process/process_plugin.hpp"
#include "plugins/shell/shell_plugin.hpp"
#include "plugins/updater/updater_plugin.hpp"
#include "support/temp_directory.hpp"

namespace talvero::plugins {
namespace {

using testing::PluginApp;

// A name listed here is tried in four windows: two capture overlays, where it must be refused, and
// main and dashboard, where it must get through. A misspelt name fails the test, since both the
// ACL refusal and the not-found answer are ruled out for the last two.
const char* const kGrantedCommands[] = {
    "plugin:autostart|disable",
    "plugin:autostart|enable",
    "plugin:autostart|is_enabled",
    "plugin:http|fetch",
    "plugin:http|fetch_cancel",
    "plugin:http|fetch_cancel_body",
    "plugin:http|fetch_read_body",
    "plugin:http|fetch_send",
    "plugin:keychain|get_item",
    "plugin:keychain|remove_item",
    "plugin:keychain|save_item",
    "plugin:macos-permissions|check_screen_recording_permission",
    "plugin:macos-permissions|request_screen_recording_permission",
    "plugin:macos-permissions|check_microphone_permission",
    "plugin:opener|open_url",
    "plugin:posthog|alias",
    "plugin:posthog|capture",
    "plugin:posthog|get_config",
    "plugin:posthog|get_distinct_id",
    "plugin:posthog|identify",
    "plugin:posthog|reset",
    "plugin:shell|open",
    "plugin:fs|mkdir",
    "plugin:fs|read_text_file",
    "plugin:fs|write_file",
    "plugin:path|resolve_directory",
    "plugin:process|restart",
    "plugin:updater|check",
    "plugin:updater|download_and_install",
};

// Commands a plugin has that no page uses, so no window is granted them.
const char* const kUngrantedCommands[] = {
    "plugin:machine-uid|get_machine_uid",
    "plugin:updater|download",
    "plugin:updater|install",
};

// Builds a new set on each call and passes ownership to the caller. Plugins that need settings get
// default-constructed ones, which is enough because the test asks whether a command arrives, not
// whether it succeeds.
std::vector<std::unique_ptr<framework::Plugin>> all_plugins() {
    std::vector<std::unique_ptr<framework::Plugin>> list;
    list.push_back(std::make_unique<opener::OpenerPlugin>(opener::UrlLauncher({"true"})));
    list.push_back(std::make_unique<http::HttpPlugin>());
    list.push_back(std::make_unique<keychain::KeychainPlugin>());
    list.push_back(std::make_unique<shell::ShellPlugin>(opener::UrlLauncher({"true"})));
    list.push_back(std::make_unique<fs::FsPlugin>());
    list.push_back(std::make_unique<analytics::AnalyticsPlugin>(analytics::AnalyticsConfig{}));
    list.push_back(std::make_unique<machine_uid::MachineUidPlugin>());
    list.push_back(std::make_unique<panel::PanelPlugin>());
    list.push_back(std::make_unique<permissions::PermissionsPlugin>());
    list.push_back(std::make_unique<autostart::AutostartPlugin>());
    list.push_back(std::make_unique<path::PathPlugin>());
    list.push_back(std::make_unique<updater::UpdaterPlugin>(updater::UpdaterOptions{}));
    // The restart function only returns an error, so calling plugin:process|restart leaves the
    // test process running. That failure still counts as reaching the plugin, because its text is
    // neither of the two the test rules out.
    list.push_back(std::make_unique<process::ProcessPlugin>(
        process::RunningProgram{},
        [](const process::RunningProgram&) -> Result<void> { return error("no restart here"); }));
    return list;
}

TEST(PluginGrants, OnlyTheTwoMainWindowsReachThePlugins) {
    // Declared before the application, so it is destroyed after it. The variables must be set
    // before the plugins are built and started, so that configuration, data and runtime paths
    // taken from them lead here and not to the user's own directories. With the bus address unset
    // and this empty runtime directory, a D-Bus client finds no session bus in either usual place.
    testing::TempDirectory home;
    ::setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
    ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    PluginApp app(all_plugins(), testing::program_authority());
    // The calls below mean nothing unless the application runs, so a failed start ends the test
    // here and shows its text.
    ASSERT_EQ(app.start_error(), "");
    for (const char* command : kGrantedCommands) {
        // For plugin:http|fetch this is the rejection "Command plugin:http|fetch not allowed by
        // ACL". The same value serves as the required answer for the overlays and the forbidden
        // one for the other windows.
        const Json refused = PluginApp::rejected("Command " + std::string(command) + " not allowed by ACL");
        EXPECT_EQ(app.call(command, Json::object(), "capture-overlay-0"), refused);
        EXPECT_EQ(app.call(command, Json::object(), "capture-overlay-1"), refused);
        for (const char* window : {"main", "dashboard"}) {
            // The arguments are empty, so a plugin may well reject the call for lack of them, and
            // that passes.
            Json outcome = app.call(command, Json::object(), window);
            EXPECT_NE(outcome, refused) << window;
            // Catches a command that the tables grant but no plugin handles, which the check
            // before would let through.
            EXPECT_NE(outcome, PluginApp::rejected("Command " + std::string(command) + " not found"))
                << window;
        }
    }
    // Both plugins concerned are registered, so the exact ACL text shows that permission is what
    // stops these commands, even in main and dashboard.
    for (const char* command : kUngrantedCommands) {
        for (const char* window : {"main", "dashboard", "capture-overlay-0"}) {
            EXPECT_EQ(app.call(command, Json::object(), window),
                      PluginApp::rejected("Command " + std::string(command) + " not allowed by ACL"));
        }
    }
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace talvero::plugins
