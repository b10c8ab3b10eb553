// The framework's event plugin as the pages' listen, unlisten and emit drive it, with the program's
// permission tables: which windows' pages listen for an event, how many events one window can make the host
// hold, and which events a page may send to the others.
#include "framework/event_plugin.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "plugins/event/event_plugin_app.hpp"
#include "plugins/plugin_app.hpp"

namespace talvero::framework {
namespace {

using talvero::testing::PluginApp;

using talvero::testing::event_plugin;

TEST(EventPlugin, CountsEachWindowsListenersOfAnEvent) {
    PluginApp app{event_plugin(), talvero::testing::program_authority()};
    ASSERT_EQ(app.start_error(), "");
    const auto listening = [&] {
        return app.app().page_listeners().listening({"main", "dashboard"}, "speech-detected");
    };
    const Json speech{{"event", "speech-detected"}};
    EXPECT_EQ(app.call("plugin:event|listen", speech), PluginApp::resolved(nullptr));
    EXPECT_EQ(app.call("plugin:event|listen", speech), PluginApp::resolved(nullptr));
    EXPECT_EQ(app.call("plugin:event|listen", {{"event", "capture-stopped"}}, "dashboard"),
              PluginApp::resolved(nullptr));
    EXPECT_EQ(listening(), std::vector<std::string>{"main"});
    // Two listeners in the page: it listens until both are gone; one more unlisten changes nothing.
    (void)app.call("plugin:event|unlisten", speech);
    EXPECT_EQ(listening(), std::vector<std::string>{"main"});
    (void)app.call("plugin:event|unlisten", speech);
    EXPECT_EQ(app.call("plugin:event|unlisten", speech), PluginApp::resolved(nullptr));
    EXPECT_EQ(listening(), std::vector<std::string>{});

    for (const Json& args : {Json::object(), Json{{"event", 7}}}) {
        EXPECT_EQ(app.call("plugin:event|listen", args),
                  PluginApp::rejected("invalid args for command `listen`: event must be text"))
            << args;
    }
    EXPECT_EQ(app.call("plugin:event|listen", speech, "capture-overlay-0"),
              PluginApp::rejected("Command plugin:event|listen not allowed by ACL"));
}

TEST(EventPlugin, APageEmitsOnlyTheEventsTheConfigurationNames) {
    PluginApp app{event_plugin(), talvero::testing::program_authority()};
    ASSERT_EQ(app.start_error(), "");
    std::mutex mutex;
    std::vector<std::pair<std::string, Json>> heard;
    for (const char* name : {"conversationDeleted", "capture-stopped"}) {
        app.app().listen(name, [&mutex, &heard, name](const Json& payload) {
            const std::lock_guard lock(mutex);
            heard.emplace_back(name, payload);
        });
    }

    EXPECT_EQ(
        app.call("plugin:event|emit", {{"event", "conversationDeleted"}, {"payload", "conv_1"}}, "dashboard"),
        PluginApp::resolved(nullptr));
    EXPECT_EQ(app.call("plugin:event|emit", {{"event", "conversationDeleted"}}),
              PluginApp::resolved(nullptr));
    // The host's own events, and names that only look like an allowed one, stay the host's to send.
    for (const std::string name : {"capture-stopped", "conversationdeleted", "conversationDeleted ", ""}) {
        EXPECT_EQ(app.call("plugin:event|emit", {{"event", name}, {"payload", nullptr}}),
                  PluginApp::rejected("forbidden event: " + name))
            << name;
    }
    EXPECT_EQ(app.call("plugin:event|emit", {{"payload", "conv_1"}}),
              PluginApp::rejected("invalid args for command `emit`: event must be text"));
    EXPECT_EQ(app.call("plugin:event|emit", {{"event", "conversationDeleted"}}, "capture-overlay-0"),
              PluginApp::rejected("Command plugin:event|emit not allowed by ACL"));
    EXPECT_EQ(app.call("plugin:event|emit_to", {{"event", "conversationDeleted"}}),
              PluginApp::rejected("Command plugin:event|emit_to not found"));

    const std::lock_guard lock(mutex);
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, Json>>{{"conversationDeleted", "conv_1"},
                                                                {"conversationDeleted", nullptr}}));
}

TEST(EventPlugin, AWindowListensForABoundedNumberOfEventsAndReloadsDoNotAddUp) {
    PluginApp app{event_plugin(), talvero::testing::program_authority()};
    ASSERT_EQ(app.start_error(), "");
    for (std::size_t n = 0; n < PageListeners::kMaxEventsPerWindow; ++n) {
        ASSERT_EQ(app.call("plugin:event|listen", {{"event", "event-" + std::to_string(n)}}),
                  PluginApp::resolved(nullptr))
            << n;
    }
    const Json too_many = PluginApp::rejected("Too many events listened for in this window (at most " +
                                              std::to_string(PageListeners::kMaxEventsPerWindow) + ")");
    EXPECT_EQ(app.call("plugin:event|listen", {{"event", "one-more"}}), too_many);
    // A page that reloads listens again for the same events: still within the bound.
    EXPECT_EQ(app.call("plugin:event|listen", {{"event", "event-0"}}), PluginApp::resolved(nullptr));
    // Other windows have bounds of their own; an event no longer listened for makes room.
    EXPECT_EQ(app.call("plugin:event|listen", {{"event", "one-more"}}, "dashboard"),
              PluginApp::resolved(nullptr));
    (void)app.call("plugin:event|unlisten", {{"event", "event-1"}});
    EXPECT_EQ(app.call("plugin:event|listen", {{"event", "one-more"}}), PluginApp::resolved(nullptr));

    const std::string long_name(PageListeners::kMaxEventNameLength + 1, 'e');
    EXPECT_EQ(app.call("plugin:event|listen", {{"event", long_name}}, "dashboard"),
              PluginApp::rejected("Event name too long (at most " +
                                  std::to_string(PageListeners::kMaxEventNameLength) + " bytes)"));
    EXPECT_EQ(app.app().page_listeners().listening({"dashboard"}, long_name), std::vector<std::string>{});
}

}  // namespace
}  // namespace talvero::framework
