// What a page made the host hold goes with the page: the events it listens for and the bytes held for it,
// through the event plugin and the program's permission tables. The page that comes back under the same
// label starts within its bounds again.
#include <gtest/gtest.h>

#include <string>

#include "framework/event_plugin.hpp"
#include "plugins/event/event_plugin_app.hpp"
#include "plugins/plugin_app.hpp"

namespace talvero::framework {
namespace {

using talvero::testing::PluginApp;

using talvero::testing::event_plugin;

Json listen(PluginApp& app, const std::string& event) {
    return app.call("plugin:event|listen", {{"event", event}});
}

// More events than the bound, each let go the way a page lets go of it: a page listens for the chunks of
// each chat answer under a name of its own; then a new event is still taken.
TEST(PageEnd, EventsAPageNoLongerHearsLeaveRoomForNewOnes) {
    PluginApp app{event_plugin(), talvero::testing::program_authority()};
    ASSERT_EQ(app.start_error(), "");
    const std::size_t bound = PageListeners::kMaxEventsPerWindow;
    const Json too_many = PluginApp::rejected("Too many events listened for in this window (at most " +
                                              std::to_string(bound) + ")");
    struct Case {
        const char* name;
        std::size_t count;
        // Each event is unlistened after its answer; otherwise all are still listened for when the page
        // reloads.
        bool unlistened;
    };
    const Case cases[] = {
        {"each unlistened after its answer", bound + 44, true},
        {"all still listened for when the page reloads", bound, false},
    };
    for (const Case& each : cases) {
        const std::string prefix = std::string("chat_stream_chunk:") + each.name + ":";
        for (std::size_t n = 0; n < each.count; ++n) {
            const std::string event = prefix + std::to_string(n);
            ASSERT_EQ(listen(app, event), PluginApp::resolved(nullptr)) << event;
            if (each.unlistened) (void)app.call("plugin:event|unlisten", {{"event", event}});
        }
        if (!each.unlistened) {
            EXPECT_EQ(listen(app, "one-more"), too_many);
            app.replace_page("main");
        }
        EXPECT_EQ(app.app().page_listeners().listening({"main"}, prefix + "0"), std::vector<std::string>{})
            << each.name;
        EXPECT_EQ(listen(app, "taken afterwards"), PluginApp::resolved(nullptr)) << each.name;
        (void)app.call("plugin:event|unlisten", {{"event", "taken afterwards"}});
    }
}

TEST(PageEnd, AnotherWindowsListenersAndTheBytesHeldForItStay) {
    PluginApp app{event_plugin(), talvero::testing::program_authority()};
    ASSERT_EQ(app.start_error(), "");
    auto& held = app.app().held_bytes();
    const auto bytes = std::make_shared<const std::string>("<recording>");
    held.hold("both", bytes, {"main", "dashboard"});
    held.hold("main only", bytes, {"main"});
    ASSERT_EQ(listen(app, "speech-detected"), PluginApp::resolved(nullptr));
    ASSERT_EQ(app.call("plugin:event|listen", {{"event", "speech-detected"}}, "dashboard"),
              PluginApp::resolved(nullptr));

    app.replace_page("main");
    EXPECT_EQ(app.app().page_listeners().listening({"main", "dashboard"}, "speech-detected"),
              std::vector<std::string>{"dashboard"});
    EXPECT_EQ(held.take("main only", "main"), nullptr);
    EXPECT_EQ(held.take("both", "main"), nullptr);
    EXPECT_EQ(held.take("both", "dashboard"), bytes);
}

}  // namespace
}  // namespace talvero::framework
