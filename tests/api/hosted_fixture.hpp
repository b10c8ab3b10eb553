/*
 * Gives each hosted API test a loopback server, a fake host and stored credentials, with the
 * environment variables pointing at that server. SetUp and TearDown set and clear the variables
 * around each test; in between, a test takes config(), alters it if needed, and hands it to
 * serve_config. The variables belong to the whole process, so these tests must not run at the same
 * time within one process.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "api/fake_api_host.hpp"
#include "api/fake_http_server.hpp"
#include "api/secure_storage.hpp"
#include "common/json.hpp"

namespace talvero::testing {

inline constexpr const char* kSelectedModel =
    R"({"provider":"anthropic","name":"Claude","id":"c1","model":"claude-x","description":"d","modality":"text,image","isAvailable":true})";

// A fake hosted service on loopback, the environment pointing at it, and stored credentials.
class HostedFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("APP_ENDPOINT", server.base_url().c_str(), 1);
        ::setenv("API_ACCESS_KEY", "ACCESS-TOKEN", 1);
        store_credentials();
    }
    void TearDown() override {
        // Comes first because tasks still running may need the variables cleared below and the
        // members destroyed after this.
        host.wait_for_background_tasks();
        ::unsetenv("APP_ENDPOINT");
        ::unsetenv("API_ACCESS_KEY");
    }

    // A null model leaves its key out of the save, so a model stored earlier stays. A failed
    // assertion here stops the test body when called from SetUp, but only leaves this function
    // when called from the body itself.
    void store_credentials(const char* selected_model = nullptr) {
        std::vector<api::StorageItem> items{{"license_key", "LICENSE-SECRET"},
                                            {"instance_id", "INSTANCE-SECRET"}};
        if (selected_model != nullptr) items.push_back({"selected_Talvero_model", selected_model});
        ASSERT_TRUE(api::secure_storage_save(host, items));
    }

    // The configuration the fake service hands out; chat and transcription point back at the fake.
    Json config() const {
        return Json{{"url", server.base_url() + "/v1/chat"}, {"user_token", "USER-TOKEN"},
                    {"model", "configured-model"},           {"body", ""},
                    {"license_key", "LICENSE-SECRET"},       {"instance_id", "INSTANCE-SECRET"}};
    }
    void serve_config(const Json& value) {
        server.on("GET", "/api/response", ScriptedReply::text(200, value.dump()));
    }

    FakeApiHost host;
    FakeHttpServer server;
};

}  // namespace talvero::testing
