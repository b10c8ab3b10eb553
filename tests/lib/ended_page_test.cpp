// A start sent by a page whose end the host handled before the start registered what it holds: a reload
// right after Start Call, on a machine too busy to run the command at once. Nothing of it may stay for the
// window, where it would count against the page after it and send that page its events.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "api/fake_http_server.hpp"
#include "common/guarded.hpp"
#include "framework/event_plugin.hpp"
#include "lib/command_registry.hpp"
#include "lib/command_router.hpp"
#include "plugins/http/http_plugin.hpp"
#include "plugins/plugin_app.hpp"
#include "speaker/audio_state.hpp"
#include "speaker/command_registration.hpp"
#include "speaker/commands.hpp"
#include "speaker/fake_audio_source.hpp"
#include "speaker/microphone_commands.hpp"

namespace talvero::lib {
namespace {

using namespace std::chrono_literals;
using framework::AppHandle;
using talvero::testing::PluginApp;

const Json kPageEnded = PluginApp::rejected("The page that asked for this has ended");

// A lock on a cell that a command's task takes to register what it holds; the task waits while it lives.
using HeldLock = std::shared_ptr<void>;
template <class T>
HeldLock hold(Guarded<T>& cell) {
    return std::make_shared<LockResult<T>>(cell.lock());
}

class EndedPage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(app.start_error(), "");
        speaker::end_captures_with_their_pages(handle());
        speaker::end_microphone_recordings_with_their_pages(handle());
        server.on("GET", "/answer", talvero::testing::ScriptedReply::text(200, "{}"));
    }

    const AppHandle& handle() const { return app.app(); }
    speaker::AudioState& audio() const { return handle().state<speaker::AudioState>(); }

    static std::vector<std::unique_ptr<framework::Plugin>> plugins() {
        std::vector<std::unique_ptr<framework::Plugin>> list;
        list.push_back(std::make_unique<plugins::http::HttpPlugin>());
        list.push_back(std::make_unique<framework::EventPlugin>());
        return list;
    }

    void with_speaker(framework::Builder& builder) const {
        auto registry = std::make_shared<CommandRegistry>();
        speaker::register_speaker_commands(*registry);
        builder.manage(std::make_shared<speaker::AudioState>(source))
            .invoke_handler(CommandRouter(std::move(registry)));
    }

    std::shared_ptr<speaker::testing::FakeAudioSource> source =
        std::make_shared<speaker::testing::FakeAudioSource>();
    talvero::testing::FakeHttpServer server;
    PluginApp app{plugins(), talvero::testing::program_authority(), Json::object(),
                  [this](framework::Builder& builder) { with_speaker(builder); }};
};

TEST_F(EndedPage, AStartThatRegistersAfterItsPageEndedHoldsNothing) {
    const std::string url = server.base_url() + "/answer";
    const Json fetch_args = {{"clientConfig", {{"method", "GET"}, {"url", url}, {"headers", Json::array()}}},
                             {"rid", 7}};
    struct Holder {
        const char* name;
        const char* command;
        Json args;
        // Whether the window holds it now.
        std::function<bool()> held;
        // Lets go of what the next page started, given its answer.
        std::function<void(const Json& started)> let_go;
        // For a command that registers from a task: holds the task back from registering.
        std::function<HeldLock()> hold_registration;
    };
    const Holder holders[] = {
        {"system-audio capture", "start_system_audio_capture", Json::object(),
         [&] { return audio().stream_task->lock().guard()->has_value(); },
         [&](const Json&) { EXPECT_EQ(app.call("stop_system_audio_capture"), PluginApp::resolved(nullptr)); },
         [&] { return hold(*audio().stream_task); }},
        {"microphone recording", "start_microphone_recording", Json::object(),
         [&] { return audio().microphone->lock().guard()->has_value(); },
         [&](const Json& started) {
             EXPECT_EQ(app.call("cancel_microphone_recording", {{"recordingId", started["resolved"]}}),
                       PluginApp::resolved(nullptr));
         },
         [&] { return hold(*audio().microphone); }},
        {"HTTP request", "plugin:http|fetch", fetch_args,
         [&] {
             return app.call("plugin:http|fetch_cancel", {{"rid", 7}}) == PluginApp::resolved(nullptr);
         },
         [](const Json&) {}, nullptr},
        {"event listener",
         "plugin:event|listen",
         {{"event", "speech-detected"}},
         [&] { return !handle().page_listeners().listening({"main"}, "speech-detected").empty(); },
         [&](const Json&) {
             (void)app.call("plugin:event|unlisten", {{"event", "speech-detected"}});
         },
         nullptr},
    };
    for (const Holder& holder : holders) {
        SCOPED_TRACE(holder.name);
        const std::size_t opened = source->open_count();
        // The call as it arrived from the page, dispatched after the page's end.
        const framework::PageRef ended = handle().current_page("main");
        app.replace_page("main");
        EXPECT_EQ(app.send_from(ended, holder.command, holder.args).get(), kPageEnded);
        EXPECT_FALSE(holder.held());

        if (holder.hold_registration) {
            // Dispatched while the page still shows, its task held until the page's end has been handled.
            const framework::PageRef showing = handle().current_page("main");
            HeldLock registration = holder.hold_registration();
            auto outcome = app.send(holder.command, holder.args);
            handle().runtime().post_to_main([app = handle()] { app.end_page("main"); });
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            while (handle().check_page_current(showing) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(1ms);
            ASSERT_FALSE(handle().check_page_current(showing)) << "the page end never came";
            registration.reset();
            EXPECT_EQ(outcome.get(), kPageEnded);
            // A job queued now runs after the page end's handlers.
            (void)handle().runtime().run_on_main([] { return Result<void>(); });
            EXPECT_FALSE(holder.held());
        }
        // No record stream was ever opened for the ended pages.
        EXPECT_EQ(source->open_count(), opened);

        // The page after it starts its own.
        const Json started = app.call(holder.command, holder.args);
        EXPECT_TRUE(started.contains("resolved")) << started;
        EXPECT_TRUE(holder.held());
        holder.let_go(started);
    }
}

}  // namespace
}  // namespace talvero::lib
