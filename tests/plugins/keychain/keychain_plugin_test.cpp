// The keychain plugin as the pages reach it: items saved, read and removed through the application's one
// secret store, here the private-file fallback of a machine without a Secret Service.
#include "plugins/keychain/keychain_plugin.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "plugins/keychain/app_secret_store.hpp"
#include "plugins/plugin_app.hpp"
#include "support/file_contents.hpp"
#include "support/temp_directory.hpp"

namespace talvero::plugins::keychain {
namespace {

using testing::PluginApp;

class KeychainPluginApp : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        ::setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
        ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_RUNTIME_DIR");
        ::unsetenv("XDG_DATA_HOME");
    }

    static std::vector<std::unique_ptr<framework::Plugin>> plugins() {
        std::vector<std::unique_ptr<framework::Plugin>> list;
        list.push_back(std::make_unique<KeychainPlugin>());
        return list;
    }

    testing::TempDirectory home;
};

TEST_F(KeychainPluginApp, SavesReadsAndRemovesItemsInAPrivateFile) {
    PluginApp app(plugins());
    ASSERT_EQ(app.start_error(), "");
    EXPECT_EQ(app.call("plugin:keychain|get_item", {{"key", "token"}}), PluginApp::resolved(nullptr));
    EXPECT_EQ(app.call("plugin:keychain|save_item", {{"key", "token"}, {"password", "s3cr\u00e9t"}}),
              PluginApp::resolved(nullptr));
    EXPECT_EQ(app.call("plugin:keychain|get_item", {{"key", "token"}}, "dashboard"),
              PluginApp::resolved("s3cr\u00e9t"));

    auto data_directory = home.path() / PluginApp::kIdentifier;
    EXPECT_EQ(testing::mode_of(data_directory), 0700u);
    EXPECT_EQ(testing::mode_of(data_directory / "secrets.json"), 0600u);

    EXPECT_EQ(app.call("plugin:keychain|remove_item", {{"key", "token"}}), PluginApp::resolved(nullptr));
    EXPECT_EQ(app.call("plugin:keychain|get_item", {{"key", "token"}}), PluginApp::resolved(nullptr));
}

TEST_F(KeychainPluginApp, PageItemsNeverReachTheHostsOwnSecrets) {
    PluginApp app(plugins());
    ASSERT_TRUE(app_secret_store(app.app()).set("license_key", "LK-host"));
    EXPECT_EQ(app.call("plugin:keychain|get_item", {{"key", "license_key"}}), PluginApp::resolved(nullptr));
    ASSERT_EQ(app.call("plugin:keychain|save_item", {{"key", "license_key"}, {"password", "from page"}}),
              PluginApp::resolved(nullptr));
    EXPECT_EQ(app_secret_store(app.app()).get("license_key").value(), "LK-host");
}

TEST_F(KeychainPluginApp, RefusesBadArgumentsAndUngrantedWindows) {
    PluginApp app(plugins());
    EXPECT_EQ(app.call("plugin:keychain|save_item", {{"key", "token"}}),
              PluginApp::rejected("invalid args for command `save_item`: missing field `password`"));
    EXPECT_EQ(
        app.call("plugin:keychain|get_item", {{"key", 7}}),
        PluginApp::rejected(
            "invalid args for command `get_item`: invalid type: integer `7`, expected a string at `key`"));
    EXPECT_EQ(app.call("plugin:keychain|get_item", {{"key", "token"}}, "capture-overlay-0"),
              PluginApp::rejected("Command plugin:keychain|get_item not allowed by ACL"));
}

}  // namespace
}  // namespace talvero::plugins::keychain
