// Product analytics through the plugin: the settings the page's client gets, the stored identifier, and a
// loopback analytics service that hears nothing while the project key is empty.
#include "plugins/analytics/analytics_plugin.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <chrono>
#include <mutex>
#include <regex>
#include <thread>
#include <vector>

#include "plugins/plugin_app.hpp"
#include "support/file_contents.hpp"
#include "support/temp_directory.hpp"

namespace talvero::plugins::analytics {
namespace {

using testing::PluginApp;

// Gives each test a data directory and a loopback service of its own. The service runs on a second
// thread and notes what it is sent, so a test can compare what the plugin answers with what really
// went out.
class AnalyticsPluginApp : public ::testing::Test {
protected:
    // The variable is set before a test body builds its PluginApp, so the identifier file lands in
    // the temporary directory.
    void SetUp() override {
        ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
        // The pattern matches every path, so a POST to an unexpected one is recorded too instead
        // of passing unnoticed. The handler runs on the server's side, hence the lock.
        server.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex);
            received.push_back(request.path + " " + request.body);
            response.set_content("{\"status\":1}", "application/json");
        });
        // Binding comes before the thread starts, so the port is known here. The wait below keeps
        // a short test from reaching stop() before the server runs.
        port = server.bind_to_any_port("127.0.0.1");
        listener = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void TearDown() override {
        // The order matters: the listener returns only once the server is stopped, so joining
        // first would block.
        server.stop();
        listener.join();
        ::unsetenv("XDG_DATA_HOME");
    }

    // The host is the loopback service, whatever the key, so events sent by mistake with an empty
    // key would be heard.
    std::vector<std::unique_ptr<framework::Plugin>> plugins(std::string key) {
        AnalyticsConfig config;
        config.api_key = std::move(key);
        config.api_host = "http://127.0.0.1:" + std::to_string(port);
        std::vector<std::unique_ptr<framework::Plugin>> list;
        list.push_back(std::make_unique<AnalyticsPlugin>(std::move(config)));
        return list;
    }

    // Hands out a copy made under the lock, so a test can look through it while the server may
    // still append.
    std::vector<std::string> heard() {
        std::lock_guard lock(mutex);
        return received;
    }

    testing::TempDirectory home;
    httplib::Server server;
    std::thread listener;
    int port = 0;
    std::mutex mutex;
    // One entry for each POST: the path, a space and the body. Guarded by the mutex.
    std::vector<std::string> received;
};

TEST_F(AnalyticsPluginApp, WithTheEmptyKeyNothingLeavesTheMachine) {
    PluginApp app(plugins(""), testing::program_authority());
    EXPECT_EQ(app.call("plugin:posthog|get_config"),
              PluginApp::resolved({{"apiKey", ""},
                                   {"apiHost", "http://127.0.0.1:" + std::to_string(port)},
                                   {"options",
                                    {{"disable_session_recording", true},
                                     {"capture_pageview", false},
                                     {"capture_pageleave", false}}}}));
    // Read from a fresh configuration, because the fixture replaces the default host.
    EXPECT_EQ(AnalyticsConfig().api_host, "https://us.i.posthog.com");
    EXPECT_EQ(app.call("plugin:posthog|capture",
                       {{"event", "app_started"},
                        {"properties", {{"app_version", "0.1.9"}, {"platform", "Linux"}}}}),
              PluginApp::resolved(nullptr));
    EXPECT_EQ(app.call("plugin:posthog|identify", {{"distinctId", "user-1"}}), PluginApp::resolved(nullptr));
    EXPECT_EQ(app.call("plugin:posthog|alias", {{"alias", "a"}}), PluginApp::resolved(nullptr));
    EXPECT_EQ(app.call("plugin:posthog|reset"), PluginApp::resolved(nullptr));
    // The empty key does not skip the argument check: a capture without an event is still
    // rejected.
    EXPECT_EQ(app.call("plugin:posthog|capture", Json::object()),
              PluginApp::rejected("invalid args for command `capture`: missing field `event`"));
    EXPECT_EQ(app.call("plugin:posthog|ping"),
              PluginApp::rejected("Command plugin:posthog|ping not allowed by ACL"));
    // Leaves time for a request sent in the background to arrive; an immediate check could miss
    // it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(heard().empty());
}

TEST_F(AnalyticsPluginApp, TheDistinctIdIsRandomAndKeptInTheDataDirectory) {
    PluginApp app(plugins(""), testing::program_authority());
    Json first = app.call("plugin:posthog|get_distinct_id");
    ASSERT_TRUE(first.contains("resolved")) << first;
    const std::string id = first["resolved"];
    // The form of a random (version 4) UUID: the third group starts with 4, the fourth with 8, 9,
    // a or b.
    EXPECT_TRUE(std::regex_match(
        id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << id;
    // Another window gets the same identifier: it belongs to the installation, not to the page.
    EXPECT_EQ(app.call("plugin:posthog|get_distinct_id", Json::object(), "dashboard"),
              PluginApp::resolved(id));
    auto file = home.path() / PluginApp::kIdentifier / "analytics_distinct_id";
    // The file holds the bare identifier, with no newline after it, and only its owner can read or
    // write it.
    EXPECT_EQ(testing::read_text(file), id);
    EXPECT_EQ(testing::mode_of(file), 0600u);
}

TEST_F(AnalyticsPluginApp, WithAKeyEventsGoToTheService) {
    PluginApp app(plugins("phc_test"), testing::program_authority());
    const std::string id = app.call("plugin:posthog|get_distinct_id")["resolved"];
    ASSERT_EQ(app.call("plugin:posthog|capture",
                       {{"event", "app_started"}, {"properties", {{"platform", "Linux"}}}}),
              PluginApp::resolved(nullptr));
    // Read without a wait, so capture must not resolve before the service has the event. A failure
    // stops here, before the first entry is indexed.
    ASSERT_EQ(heard().size(), 1u);
    // The page gave only the event and its properties; the plugin adds the key and the stored
    // identifier.
    EXPECT_EQ(heard()[0], "/capture/ " + Json({{"api_key", "phc_test"},
                                               {"event", "app_started"},
                                               {"distinct_id", id},
                                               {"properties", {{"platform", "Linux"}}}})
                                             .dump());
}

}  // namespace
}  // namespace talvero::plugins::analytics
