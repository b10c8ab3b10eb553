// The secrets on a private session bus where no Secret Service runs, nor can be started: saving fails with
// a message that names what is missing, and no file of the app holds the secret. What an earlier version
// left in the clear is still read, and a removal takes it out.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "plugins/keychain/keychain_plugin.hpp"
#include "plugins/keychain/keyring_secret_store.hpp"
#include "plugins/keychain/secret_store.hpp"
#include "plugins/keychain/session_keyring.hpp"
#include "plugins/plugin_app.hpp"
#include "support/file_contents.hpp"
#include "support/temp_directory.hpp"

namespace talvero::plugins::keychain {
namespace {

using testing::PluginApp;
using testing::read_text;
using testing::SessionKeyring;

constexpr const char* kIdentifier = "com.brennic.Talvero";

TEST(KeyringSecretStore, WithoutASecretServiceSavingFailsAndNothingLandsOnDisk) {
    SKIP_WITHOUT_SESSION_BUS_TOOLS();
    SessionKeyring& bus = testing::shared_session(SessionKeyring::Keyring::absent);
    ASSERT_TRUE(bus.started()) << "no private session bus";
    const auto data_directory = bus.data_home() / kIdentifier;
    std::filesystem::create_directories(data_directory);
    // What an earlier version left in the clear stays readable; nothing joins it.
    testing::write_text(data_directory / "secrets.json", R"({"instance_id":"inst-old"})");

    auto store = open_secret_store(kIdentifier, data_directory);
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto saved = store->set("license_key", "LK-unique-7f3a");
        ASSERT_FALSE(saved) << attempt;
        EXPECT_EQ(saved.error(), kNoSecretService);
    }
    EXPECT_EQ(store->get("license_key").value(), std::nullopt);
    EXPECT_EQ(store->get("instance_id").value(), "inst-old");
    EXPECT_EQ(testing::files_holding(bus.data_home(), "LK-unique-7f3a"),
              std::vector<std::filesystem::path>{});
    EXPECT_EQ(read_text(data_directory / "secrets.json"), R"({"instance_id":"inst-old"})");
    // Removing takes the old secret out of the clear.
    ASSERT_TRUE(store->remove("instance_id"));
    EXPECT_EQ(store->get("instance_id").value(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(data_directory / "secrets.json"));
}

TEST(KeychainPlugin, WithoutASecretServiceASaveFailsAndNoFileOfTheAppHoldsTheToken) {
    SKIP_WITHOUT_SESSION_BUS_TOOLS();
    SessionKeyring& bus = testing::shared_session(SessionKeyring::Keyring::absent);
    ASSERT_TRUE(bus.started()) << "no private session bus";
    testing::TempDirectory config_home;
    ::setenv("XDG_CONFIG_HOME", config_home.path().c_str(), 1);
    std::vector<std::unique_ptr<framework::Plugin>> plugins;
    plugins.push_back(std::make_unique<KeychainPlugin>());
    PluginApp app(std::move(plugins));
    ASSERT_EQ(app.start_error(), "");
    const std::string token = "salescoach_placeholder_token_5d81e";
    EXPECT_EQ(
        app.call("plugin:keychain|save_item", {{"key", "salescoach_hubspot_token"}, {"password", token}}),
        PluginApp::rejected(std::string(kNoSecretService)));
    EXPECT_EQ(app.call("plugin:keychain|get_item", {{"key", "salescoach_hubspot_token"}}),
              PluginApp::resolved(nullptr));
    EXPECT_EQ(app.call("plugin:keychain|remove_item", {{"key", "salescoach_hubspot_token"}}),
              PluginApp::resolved(nullptr));
    for (const auto& folder : {bus.data_home(), config_home.path()}) {
        EXPECT_EQ(testing::files_holding(folder, token), std::vector<std::filesystem::path>{}) << folder;
    }
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace talvero::plugins::keychain
