/*
 * Runs whole applications on a headless loop and checks what a handle offers to code in a task:
 * shared state, events, held bytes and window operations. The fixture tests pass a body to
 * run_in_task, which returns once the application has ended. The body stores what it saw in locals
 * captured by reference, and the test compares these and the memory windows afterwards. The
 * missing-state test builds its own application in a child process, and the HeldBytes test drives
 * the store alone.
 */
#include "framework/app_handle.hpp"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "app_harness.hpp"
#include "framework/runtime.hpp"

namespace talvero::framework {
namespace {

// The mutex makes this type impossible to copy or move, so it is managed through a shared pointer.
struct AudioState {
    std::mutex mutex;
    bool is_capturing = false;
};

// Movable, so it can be given to manage by value, the other way of registering state.
struct ShortcutState {
    std::vector<std::string> registered;
};

class AppHandleTest : public testing::Test {
protected:
    // Runs the body in a task of a running application, then ends the application once the main thread
    // has done what the body queued for it.
    void run_in_task(std::function<void(const AppHandle&, TaskScope&)> body,
                     std::vector<WindowConfig> windows = {AppHarness::window("main")}) {
        builder.setup([body = std::move(body)](const AppHandle& app) -> Result<void> {
            // The task takes copies of the handle and the body, since setup returns while the task
            // may still be running.
            app.runtime().spawn([app, body](TaskScope& scope) {
                body(app, scope);
                // Posted after the body, so it queues behind the work the body posted. An ASSERT
                // that fails in the body returns from the body alone, so the exit is still posted
                // and the loop does not hang.
                app.runtime().post_to_main([app] { app.exit(0); });
            });
            return {};
        });
        auto code = builder.run(AppHarness::context(std::move(windows)), harness.platform());
        ASSERT_TRUE(code.ok()) << code.error();
    }

    AppHarness harness;
    Builder builder;
};

TEST_F(AppHandleTest, StateIsReachedByTypeFromAnyThreadAsOneRecord) {
    // The test keeps its own pointer, to compare addresses later and to read the flag after the
    // application has ended.
    auto audio = std::make_shared<AudioState>();
    builder.manage(audio).manage(ShortcutState{{"toggle_window"}});
    AudioState* seen_from_task = nullptr;
    bool second_manage = true;
    run_in_task([&](const AppHandle& app, TaskScope&) {
        seen_from_task = &app.state<AudioState>();
        app.state<AudioState>().is_capturing = true;
        // A second record of a type already managed is refused with false, and the first one
        // stays, as the next line checks.
        second_manage = app.manage(std::make_shared<ShortcutState>());
        EXPECT_EQ(app.state<ShortcutState>().registered, std::vector<std::string>{"toggle_window"});
        // For a type that was never managed try_state gives null, where state would end the
        // process.
        EXPECT_EQ(app.try_state<int>(), nullptr);
    });
    EXPECT_EQ(seen_from_task, audio.get());
    EXPECT_TRUE(audio->is_capturing);
    EXPECT_FALSE(second_manage);
}

TEST(AppHandleDeathTest, MissingStateEndsTheProcessWith101) {
    // The application starts threads, and forking a process with threads is risky. This style runs
    // the test binary anew for the child process instead.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The .* in the pattern stands for the unnamed namespace, which compilers spell differently.
    EXPECT_EXIT(
        {
            AppHarness harness;
            Builder builder;
            builder.setup([](const AppHandle& app) -> Result<void> {
                app.state<AudioState>();
                return {};
            });
            (void)builder.run(AppHarness::context(), harness.platform());
        },
        testing::ExitedWithCode(101),
        "State talvero::framework::.*AudioState is not managed by the application");
}

TEST_F(AppHandleTest, EmitReachesListenersAndEveryWindowInEmissionOrder) {
    std::vector<Json> heard;
    std::vector<Json> heard_after_unlisten;
    run_in_task(
        [&](const AppHandle& app, TaskScope&) {
            // Unlistening follows right after the last number, yet all twenty must be heard, and
            // the listener added afterwards must get none of them. An emission goes to those
            // listening at the time of the emit.
            ListenerId speech =
                app.listen("speech-detected", [&](const Json& payload) { heard.push_back(payload); });
            app.listen("other-event", [&](const Json& payload) { heard.push_back({{"wrong", payload}}); });
            for (int i = 0; i < 20; ++i) ASSERT_TRUE(app.emit("speech-detected", i).ok());
            app.unlisten(speech);
            app.listen("speech-detected",
                       [&](const Json& payload) { heard_after_unlisten.push_back(payload); });
            ASSERT_TRUE(app.emit("speech-detected", "last").ok());
            ASSERT_TRUE(app.emit("capture-closed").ok());
        },
        {AppHarness::window("main"), AppHarness::window("dashboard")});

    std::vector<Json> expected_heard;
    std::vector<std::string> expected_scripts;
    for (int i = 0; i < 20; ++i) {
        expected_heard.push_back(i);
        expected_scripts.push_back("window.__TALVERO__.emit(\"speech-detected\"," + std::to_string(i) + ")");
    }
    // The payload is written as JSON, so a text has quotes where the numbers above have none, and
    // an emit without a payload sends null.
    expected_scripts.push_back("window.__TALVERO__.emit(\"speech-detected\",\"last\")");
    expected_scripts.push_back("window.__TALVERO__.emit(\"capture-closed\",null)");
    EXPECT_EQ(heard, expected_heard);
    EXPECT_EQ(heard_after_unlisten, std::vector<Json>{"last"});
    EXPECT_EQ(harness.windows->window("main")->scripts, expected_scripts);
    EXPECT_EQ(harness.windows->window("dashboard")->scripts, expected_scripts);
}

TEST_F(AppHandleTest, EventScriptsQuoteTheirTextsAndRefuseBrokenUtf8) {
    // Starts as an error with another text, so the check on the message fails if the second emit
    // was never reached.
    Result<void> broken = error("not run");
    run_in_task([&](const AppHandle& app, TaskScope&) {
        ASSERT_TRUE(app.emit("chat_stream_chunk", "</script>\"\u00e9\n").ok());
        broken = app.emit("chat_stream_chunk", std::string("\xff"));
    });
    EXPECT_EQ(
        harness.windows->window("main")->scripts,
        std::vector<std::string>{R"(window.__TALVERO__.emit("chat_stream_chunk","</script>\"\u00e9\n"))"});
    ASSERT_FALSE(broken.ok());
    EXPECT_TRUE(broken.error().starts_with("Failed to serialize event chat_stream_chunk: "))
        << broken.error();
}

TEST_F(AppHandleTest, EmittedBytesGoAsBase64ToTheListeningPagesAndAreHeldOnceForThem) {
    // The length is given because the bytes include a zero, at which a plain C string would end.
    // Six bytes make eight base64 characters with no padding.
    const std::string bytes("RIFF\0\xff", 6);
    const std::string prefix = R"(window.__TALVERO__.emit("speech-detected","UklGRgD/",")";
    std::vector<Json> heard;
    std::string reference;
    std::vector<HeldBytes::Bytes> taken;
    run_in_task(
        [&](const AppHandle& app, TaskScope&) {
            app.listen("speech-detected", [&](const Json& payload) { heard.push_back(payload); });
            // The main window's page listens for the event; the dashboard's only for another.
            ASSERT_TRUE(app.page_listeners().listen(app.current_page("main"), "speech-detected").ok());
            ASSERT_TRUE(app.page_listeners().listen(app.current_page("dashboard"), "capture-stopped").ok());
            ASSERT_TRUE(app.emit_bytes("speech-detected", bytes).ok());
            // Once the main thread has run the emission, the pages have the reference and the bytes are held.
            (void)app.runtime().run_on_main([&] {
                const auto scripts = harness.windows->window("main")->scripts;
                // The script passes the event, the base64 text and a reference. Cutting off the
                // known start and the two closing characters leaves the reference. If the script
                // looks different the reference stays empty, and the size check below fails.
                if (scripts.size() == 1 && scripts[0].starts_with(prefix) && scripts[0].ends_with("\")")) {
                    reference = scripts[0].substr(prefix.size(), scripts[0].size() - prefix.size() - 2);
                }
                return Result<void>();
            });
            // The order matters: a successful take removes the bytes, so the windows that must be
            // refused ask first, and main still has to get them after that.
            for (const char* window : {"other-window", "dashboard", "main"}) {
                taken.push_back(app.held_bytes().take(reference, window));
            }
            taken.push_back(app.held_bytes().take("0123456789abcdef0123456789abcdef", "main"));
        },
        {AppHarness::window("main"), AppHarness::window("dashboard")});

    // A listener in the application gets the base64 text alone, without a reference.
    EXPECT_EQ(heard, std::vector<Json>{"UklGRgD/"});
    EXPECT_EQ(harness.windows->window("dashboard")->scripts, std::vector<std::string>{});
    EXPECT_EQ(reference.size(), 32u) << harness.windows->window("main")->scripts.at(0);
    ASSERT_EQ(taken.size(), 4u);
    // Not for a window it did not go to; once for the one it went to; then no more, nor under another name.
    EXPECT_EQ(taken[0], nullptr);
    EXPECT_EQ(taken[1], nullptr);
    ASSERT_NE(taken[2], nullptr);
    EXPECT_EQ(*taken[2], bytes);
    EXPECT_EQ(taken[3], nullptr);
}

TEST(HeldBytes, KeepsOnlyTheNewestWithinTheirCountAndSize) {
    struct Case {
        const char* name;
        std::vector<std::string> held;  // in order, each under its own text
        std::vector<std::string> kept;
    };
    // In the second case aaaa and bbbb make eight bytes, over the limit of six, so aaaa goes, and
    // cc then fits exactly. In the third, seven bytes exceed the limit on their own, so they are
    // not held and do not push out a.
    const Case cases[] = {
        {"the oldest go beyond the count", {"a", "b", "c"}, {"b", "c"}},
        {"the oldest go beyond the size", {"aaaa", "bbbb", "cc"}, {"bbbb", "cc"}},
        {"too large to hold at all", {"a", "bbbbbbb"}, {"a"}},
    };
    for (const Case& each : cases) {
        // Room for two entries and six bytes in total.
        HeldBytes store(2, 6);
        for (const auto& bytes : each.held)
            store.hold(bytes, std::make_shared<const std::string>(bytes), {"main"});
        std::vector<std::string> kept;
        for (const auto& bytes : each.held) {
            if (store.take(bytes, "main")) kept.push_back(bytes);
        }
        EXPECT_EQ(kept, each.kept) << each.name;
    }
}

TEST_F(AppHandleTest, WindowOperationsFromATaskRunOnTheMainThread) {
    harness.windows->set_monitors(
        {{"left", {0, 0}, {1920, 1080}, 1.0, false}, {"right", {1920, 0}, {2880, 1800}, 2.0, true}});
    Result<void> missing_window = {};
    std::optional<Monitor> primary;
    run_in_task([&](const AppHandle& app, TaskScope&) {
        auto main = app.window("main");
        ASSERT_TRUE(main);
        // An x of 2760 lies on the right monitor, which starts at 1920 and has a scale of 2. The
        // logical size of 600 by 300 therefore comes out as 1200 by 600 physical pixels.
        ASSERT_TRUE(main->set_position(PhysicalPosition{1920 + 840, 54}).ok());
        ASSERT_TRUE(main->set_size(LogicalSize{600, 300}).ok());
        EXPECT_EQ(*main->inner_size(), (PhysicalSize{1200, 600}));
        ASSERT_TRUE(main->show().ok());
        primary = *app.primary_monitor();
        EXPECT_EQ(*main->scale_factor(), 2.0);
        EXPECT_FALSE(app.window("dashboard"));
        // This handle outlives its window. Operations on it then report an error that names the
        // label.
        auto gone = *app.window("main");
        ASSERT_TRUE(gone.destroy().ok());
        missing_window = gone.hide();
    });
    ASSERT_TRUE(primary);
    EXPECT_EQ(primary->name, "right");
    ASSERT_FALSE(missing_window.ok());
    EXPECT_EQ(missing_window.error(), "Window main not found");
}

TEST_F(AppHandleTest, CloseRequestHandlerCanKeepTheWindowOpen) {
    run_in_task(
        [&](const AppHandle& app, TaskScope&) {
            auto dashboard = *app.window("dashboard");
            // The handler holds its own copy of the window handle, so it stays usable after the
            // body has returned.
            ASSERT_TRUE(dashboard
                            .on_close_requested([dashboard] {
                                (void)dashboard.hide();
                                return CloseDecision::keep_open;
                            })
                            .ok());
            ASSERT_TRUE(dashboard.close().ok());
            ASSERT_TRUE((*app.window("main")).close().ok());
        },
        {AppHarness::window("main"), AppHarness::window("dashboard")});
    // Main has no handler, so its close goes through. The dashboard is still there but hidden,
    // which shows that its handler ran.
    EXPECT_EQ(harness.windows->labels(), std::vector<std::string>{"dashboard"});
    EXPECT_FALSE(harness.windows->window("dashboard")->visible);
}

}  // namespace
}  // namespace talvero::framework
