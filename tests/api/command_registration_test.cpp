/*
 * Calls the registered storage commands through a router harness, with XDG_DATA_HOME pointed at a
 * temporary directory before the harness starts. A malformed save comes first, because the check
 * that nothing was written only holds while the directory is empty; a valid save and a read of the
 * stored value follow.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "api/command_registration.hpp"
#include "lib/router_harness.hpp"
#include "support/temp_directory.hpp"

namespace talvero::api {
namespace {

// The hosted-service commands reach their real handlers through the router; nothing leaves the machine here.
TEST(ApiCommandRegistration, CommandsRunAsTasksBehindTheRoutersDecoding) {
    testing::TempDirectory data_home;
    ::setenv("XDG_DATA_HOME", data_home.path().c_str(), 1);
    lib::RouterHarness harness(register_api_commands);
    harness.run([&](const framework::AppHandle&) {
        framework::ReplyOutcome refused =
            harness.call("secure_storage_save", Json{{"key", "selected_Talvero_model"}, {"value", "m1"}});
        EXPECT_FALSE(refused.success);
        EXPECT_EQ(
            refused.value,
            "invalid args `items` for command `secure_storage_save`: command secure_storage_save missing "
            "required key items");
        EXPECT_TRUE(std::filesystem::is_empty(data_home.path())) << "a refused call wrote something";

        // items is an array of [key, value] pairs. A successful save replies with null, and the
        // value comes back from secure_storage_get as the same string, not as parsed JSON.
        framework::ReplyOutcome saved = harness.call(
            "secure_storage_save",
            Json{{"items", Json::array({Json::array({"selected_Talvero_model", R"({"id":"m1"})"})})}});
        EXPECT_TRUE(saved.success) << saved.value;
        EXPECT_EQ(saved.value, nullptr);
        framework::ReplyOutcome stored = harness.call("secure_storage_get", nullptr);
        EXPECT_TRUE(stored.success) << stored.value;
        EXPECT_EQ(stored.value["selected_Talvero_model"], R"({"id":"m1"})");
    });
    ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace talvero::api
