// The path and privacy-permission plugins as the pages call them.
#include "plugins/path/path_plugin.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "plugins/permissions/permissions_plugin.hpp"
#include "plugins/plugin_app.hpp"
#include "support/temp_directory.hpp"

namespace talvero::plugins::path {
namespace {

using testing::PluginApp;

// Builds a new list for each application, since PluginApp takes ownership of the plugins it is
// given.
std::vector<std::unique_ptr<framework::Plugin>> plugins() {
    std::vector<std::unique_ptr<framework::Plugin>> list;
    list.push_back(std::make_unique<PathPlugin>());
    list.push_back(std::make_unique<permissions::PermissionsPlugin>());
    return list;
}

TEST(PathPlugin, ResolvesTheApplicationDataDirectory) {
    testing::TempDirectory home;
    ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    PluginApp app(plugins(), testing::program_authority());
    // The answer is XDG_DATA_HOME joined with the application identifier: with /tmp/x it would be
    // /tmp/x/com.brennic.Talvero.
    EXPECT_EQ(app.call("plugin:path|resolve_directory", {{"directory", 14}}),
              PluginApp::resolved((home.path() / "com.brennic.Talvero").string()));
    EXPECT_EQ(app.call("plugin:path|resolve_directory", {{"directory", 21}}),
              PluginApp::rejected("unknown path: base directory 21 is not available"));
    ::unsetenv("XDG_DATA_HOME");
    // Copied into a string before the variable is removed, because the pointer from getenv need
    // not stay valid after unsetenv.
    std::string home_variable = ::getenv("HOME") ? ::getenv("HOME") : "";
    ::unsetenv("HOME");
    // The same running application now gives a different answer, so the environment is read at
    // each call and not kept from the start.
    EXPECT_EQ(app.call("plugin:path|resolve_directory", {{"directory", 14}}),
              PluginApp::rejected("unknown path: Neither XDG_DATA_HOME nor HOME is set to an absolute path"));
    // Puts HOME back for later tests in this process; if it was unset or empty before, it stays
    // unset.
    if (!home_variable.empty()) ::setenv("HOME", home_variable.c_str(), 1);
}

TEST(PermissionsPlugin, EveryCheckIsGrantedAndEveryRequestSucceeds) {
    PluginApp app(plugins(), testing::program_authority());
    for (const char* kind : {"accessibility", "camera", "full_disk_access", "input_monitoring", "microphone",
                             "screen_recording"}) {
        // For "camera" this gives "plugin:macos-permissions|check_camera_permission", so the six
        // kinds cover twelve commands.
        std::string check = std::string("plugin:macos-permissions|check_") + kind + "_permission";
        std::string request = std::string("plugin:macos-permissions|request_") + kind + "_permission";
        EXPECT_EQ(app.call(check), PluginApp::resolved(true)) << kind;
        // A request answers null where a check answers true, so a page learns the state from the
        // check. Sending it from "dashboard" also covers the second permitted window.
        EXPECT_EQ(app.call(request, Json::object(), "dashboard"), PluginApp::resolved(nullptr)) << kind;
        // The refusal comes from the permission tables, so this window never receives the plugin's
        // "granted" answer.
        EXPECT_EQ(app.call(check, Json::object(), "capture-overlay-0"),
                  PluginApp::rejected("Command " + check + " not allowed by ACL"));
    }
}

}  // namespace
}  // namespace talvero::plugins::path
