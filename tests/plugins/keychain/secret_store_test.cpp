#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "plugins/keychain/file_secret_store.hpp"
#include "plugins/keychain/secret_service_store.hpp"
#include "plugins/keychain/secret_store.hpp"
#include "plugins/keychain/session_keyring.hpp"
#include "support/file_contents.hpp"
#include "support/temp_directory.hpp"

namespace talvero::plugins::keychain {
namespace {

using testing::mode_of;
using testing::read_text;

TEST(FileSecretStore, KeepsSecretsByNameInAPrivateFile) {
    testing::TempDirectory dir;
    FileSecretStore store(dir.path() / "secrets.json");
    EXPECT_EQ(store.get("license_key").value(), std::nullopt);
    ASSERT_TRUE(store.set("license_key", "LK-1"));
    ASSERT_TRUE(store.set("instance_id", "inst"));
    EXPECT_EQ(store.get("license_key").value(), "LK-1");
    EXPECT_EQ(mode_of(dir.path() / "secrets.json"), 0600u);
    ASSERT_TRUE(store.remove("license_key"));
    EXPECT_EQ(store.get("license_key").value(), std::nullopt);
    EXPECT_EQ(FileSecretStore(dir.path() / "secrets.json").get("instance_id").value(), "inst");
}

TEST(FileSecretStore, ADamagedFileIsAnErrorNotAnEmptyStore) {
    testing::TempDirectory dir;
    std::ofstream(dir.path() / "secrets.json") << "{not json";
    FileSecretStore store(dir.path() / "secrets.json");
    EXPECT_FALSE(store.get("license_key"));
    EXPECT_FALSE(store.set("license_key", "x"));
    EXPECT_EQ(read_text(dir.path() / "secrets.json"), "{not json");
}

TEST(OpenSecretStore, FallsBackToAPrivateFileWhenNoSecretServiceAnswers) {
    testing::TempDirectory dir;
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    ::testing::internal::CaptureStderr();
    auto data_directory = dir.path() / "share" / "com.brennic.Talvero";
    auto store = open_secret_store("com.brennic.Talvero", data_directory);
    ASSERT_TRUE(store->set("license_key", "LK"));
    std::string warning = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1);
    EXPECT_EQ(mode_of(data_directory), 0700u);
    EXPECT_EQ(mode_of(data_directory / "secrets.json"), 0600u);
    EXPECT_EQ(warning.find("LK"), std::string::npos);
}

TEST(SecretServiceStore, KeepsSecretsInTheSessionKeyring) {
    if (auto missing = testing::SessionKeyring::missing_tools()) {
        GTEST_SKIP() << "Secret Service path not tested: " << *missing;
    }
    testing::SessionKeyring keyring;
    ASSERT_TRUE(keyring.started()) << "gnome-keyring-daemon did not start on the private bus";
    auto store = connect_secret_service("com.brennic.Talvero");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->get("license_key").value(), std::nullopt);
    ASSERT_TRUE(store->set("license_key", "LK-\u00e9-1"));
    ASSERT_TRUE(store->set("license_key", "LK-2"));  // replaces, never a second item
    EXPECT_EQ(store->get("license_key").value(), "LK-2");
    // Items of another application with the same name stay apart.
    EXPECT_EQ(connect_secret_service("org.other.App")->get("license_key").value(), std::nullopt);
    ASSERT_TRUE(store->remove("license_key"));
    EXPECT_EQ(store->get("license_key").value(), std::nullopt);
    EXPECT_TRUE(store->remove("license_key"));  // removing what is gone is no error
}

}  // namespace
}  // namespace talvero::plugins::keychain
