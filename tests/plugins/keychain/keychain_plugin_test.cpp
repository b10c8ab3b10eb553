// The keychain plugin as the pages reach it: items saved, read and removed through the application's one
// secret store, in a GNOME Keyring on a private session bus. (Without a keyring: without_keyring_test.cpp.)
#include "plugins/keychain/keychain_plugin.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "plugins/keychain/app_secret_store.hpp"
#include "plugins/keychain/session_keyring.hpp"
#include "plugins/plugin_app.hpp"
#include "support/file_contents.hpp"
#include "support/temp_directory.hpp"

namespace talvero::plugins::keychain {
namespace {

using testing::PluginApp;

using testing::SessionKeyring;

// Points XDG_CONFIG_HOME at a temporary directory while a test runs. Each test builds its
// PluginApp in its own body, so the app starts after SetUp and is gone before TearDown unsets the
// variable.
class KeychainPluginApp : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("XDG_CONFIG_HOME", config_home.path().c_str(), 1); }
    void TearDown() override { ::unsetenv("XDG_CONFIG_HOME"); }

    static std::vector<std::unique_ptr<framework::Plugin>> plugins() {
        std::vector<std::unique_ptr<framework::Plugin>> list;
        list.push_back(std::make_unique<KeychainPlugin>());
        return list;
    }

    testing::TempDirectory config_home;
};

// The keyring is shared between tests, so the first read finds nothing only while no earlier test
// has left a "token" behind; the removal at the end keeps it that way.
TEST_F(KeychainPluginApp, SavesReadsAndRemovesItemsInTheKeyring) {
    SKIP_WITHOUT_SESSION_BUS_TOOLS();
    SessionKeyring& keyring = testing::shared_session(SessionKeyring::Keyring::running);
    ASSERT_TRUE(keyring.started()) << "gnome-keyring-daemon did not start on the private bus";
    PluginApp app(plugins());
    ASSERT_EQ(app.start_error(), "");
    EXPECT_EQ(app.call("plugin:keychain|get_item", {{"key", "token"}}), PluginApp::resolved(nullptr));
    EXPECT_EQ(app.call("plugin:keychain|save_item", {{"key", "token"}, {"password", "s3cr\u00e9t-91c2"}}),
              PluginApp::resolved(nullptr));
    // Reads from another window than the one that saved: items belong to the application, not to a
    // window.
    EXPECT_EQ(app.call("plugin:keychain|get_item", {{"key", "token"}}, "dashboard"),
              PluginApp::resolved("s3cr\u00e9t-91c2"));
    // Looks for the plain ASCII tail of the password, which matches however a file might encode
    // the accented letter before it.
    EXPECT_EQ(testing::files_holding(keyring.data_home() / PluginApp::kIdentifier, "91c2"),
              std::vector<std::filesystem::path>{});

    EXPECT_EQ(app.call("plugin:keychain|remove_item", {{"key", "token"}}), PluginApp::resolved(nullptr));
    EXPECT_EQ(app.call("plugin:keychain|get_item", {{"key", "token"}}), PluginApp::resolved(nullptr));
}

// Host and page use the same name, "license_key", so only a separation of the two stores can keep
// them apart. The page must neither read the host's value nor overwrite it.
TEST_F(KeychainPluginApp, PageItemsNeverReachTheHostsOwnSecrets) {
    SKIP_WITHOUT_SESSION_BUS_TOOLS();
    ASSERT_TRUE(testing::shared_session(SessionKeyring::Keyring::running).started())
        << "gnome-keyring-daemon did not start on the private bus";
    PluginApp app(plugins());
    ASSERT_TRUE(app_secret_store(app.app()).set("license_key", "LK-host"));
    EXPECT_EQ(app.call("plugin:keychain|get_item", {{"key", "license_key"}}), PluginApp::resolved(nullptr));
    ASSERT_EQ(app.call("plugin:keychain|save_item", {{"key", "license_key"}, {"password", "from page"}}),
              PluginApp::resolved(nullptr));
    // Read after the page's save has succeeded, so a shared item would show "from page" here.
    EXPECT_EQ(app_secret_store(app.app()).get("license_key").value(), "LK-host");
}

// Needs no session bus and so has no skip: these calls are expected to end in a rejection about
// arguments or permissions.
TEST_F(KeychainPluginApp, RefusesBadArgumentsAndUngrantedWindows) {
    PluginApp app(plugins());
    EXPECT_EQ(app.call("plugin:keychain|save_item", {{"key", "token"}}),
              PluginApp::rejected("invalid args for command `save_item`: missing field `password`"));
    EXPECT_EQ(
        app.call("plugin:keychain|get_item", {{"key", 7}}),
        PluginApp::rejected(
            "invalid args for command `get_item`: invalid type: integer `7`, expected a string at `key`"));
    // The arguments are valid this time, so the window's label alone causes the refusal.
    EXPECT_EQ(app.call("plugin:keychain|get_item", {{"key", "token"}}, "capture-overlay-0"),
              PluginApp::rejected("Command plugin:keychain|get_item not allowed by ACL"));
}

}  // namespace
}  // namespace talvero::plugins::keychain
