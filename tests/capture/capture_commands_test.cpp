/*
 * Drives the capture commands with a fake screen source and in-memory windows, covering the
 * selection flow, the full screenshot and their failures. The fixture's run method builds an
 * application around a new CaptureState, executes the test body in a task and returns once the
 * application has exited. The state, the windows and the recorded events stay in the fixture, so
 * most checks follow after run. In the selection flow, start_screen_capture stores one image per
 * monitor and opens the selection windows, and then capture_selected_area or close_overlay_window
 * ends it.
 */
#include "capture/capture_commands.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "capture/capture_state.hpp"
#include "capture/crop.hpp"
#include "capture/fake_screen_source.hpp"
#include "capture/png_decode.hpp"
#include "common/base64.hpp"
#include "common/json_read.hpp"
#include "framework/app_harness.hpp"

namespace talvero::capture {
namespace {

using framework::AppHandle;
using framework::Monitor;
using framework::TaskScope;
using framework::WindowConfig;

ScreenMonitor screen_monitor(std::string name, ScreenRect rect, bool primary = false) {
    return ScreenMonitor{.name = std::move(name), .rect = rect, .scale_factor = 1.0, .primary = primary};
}

// The window layout and the capture source describe the monitors separately, both in physical
// pixels, so a test can make the two lists disagree.
Monitor layout_monitor(std::string name, ScreenRect rect, double scale, bool primary = false) {
    return Monitor{std::move(name), {rect.x, rect.y}, {rect.width, rect.height}, scale, primary};
}

// Position and size are in logical pixels, unlike the monitor rectangles, which are physical.
WindowConfig main_window(double x, double y, double width, double height) {
    WindowConfig config = framework::AppHarness::window("main");
    config.x = x;
    config.y = y;
    config.width = width;
    config.height = height;
    return config;
}

// A Base64 PNG text back to its pixels.
MonitorInfo decode_base64_png(const std::string& text) {
    auto bytes = base64_decode(text);
    EXPECT_TRUE(bytes.ok()) << bytes.error();
    // EXPECT does not leave the function, so the result is tested again before it is dereferenced.
    auto image = bytes.ok() ? testing::decode_png(*bytes) : std::nullopt;
    EXPECT_TRUE(image.has_value());
    return image.value_or(MonitorInfo{});
}

// Two monitors at scale factor 2 side by side; the second is the primary one.
class CaptureCommandsTest : public ::testing::Test {
protected:
    // Runs the body in a task of a fresh application holding a fresh capture state and the fake source.
    void run(std::function<void(const AppHandle&, const TaskScope&)> body,
             std::vector<WindowConfig> windows = {main_window(100, 100, 600, 80)}) {
        // A new window system replaces the previous one on each call, so a test can call run
        // repeatedly, and the windows of the last run remain readable afterwards.
        harness.windows = std::make_shared<framework::MemoryWindowSystem>();
        // The layout is read at this point, so a test has to change it before it calls run.
        harness.windows->set_monitors(layout);
        state = std::make_shared<CaptureState>();
        framework::Builder builder;
        // The conversion hands the fake over as a ScreenSource while the fixture keeps sharing it,
        // so a test can still script it or read its record.
        builder.manage(state).manage(std::shared_ptr<ScreenSource>(source));
        builder.setup([this, body = std::move(body)](const AppHandle& app) -> Result<void> {
            // Listening starts before the body's task is spawned, so no event of the body is
            // missed. The list is not emptied here; tests that call run in a loop clear it
            // themselves.
            for (const char* event : {"captured-selection", "capture-closed"}) {
                app.listen(event, [this, event](const Json& payload) {
                    // The lock covers events emitted from a task's thread; tests read the list
                    // without it, after run has returned.
                    std::lock_guard lock(events_mutex);
                    events.emplace_back(event, payload);
                });
            }
            // Exit follows the body even when an ASSERT cut it short, because such a failure only
            // returns from the body.
            app.runtime().spawn([app, body](TaskScope& task) {
                body(app, task);
                app.exit(0);
            });
            return {};
        });
        auto code = builder.run(framework::AppHarness::context(std::move(windows)), harness.platform());
        ASSERT_TRUE(code.ok()) << code.error();
    }

    // Gives a snapshot by value, so a caller has to ask again to see a later change.
    std::optional<framework::MemoryWindowSystem::WindowState> window(std::string_view label) const {
        return harness.windows->window(label);
    }
    std::vector<std::string> selection_labels() const {
        std::vector<std::string> labels;
        for (const std::string& label : harness.windows->labels()) {
            if (label.starts_with("capture-overlay-")) {
                labels.push_back(label);
            }
        }
        return labels;
    }
    // The lock is held only for this one expression, as its guard is a temporary.
    std::size_t stored_images() const { return state->captured_images->lock().guard()->size(); }

    // At scale factor 2 the left monitor measures 1440 by 900 logical pixels and the right one
    // starts at x 1440. The names differ in case from those of the source, so equal names cannot
    // be what pairs the two lists.
    std::vector<Monitor> layout = {layout_monitor("left", {0, 0, 2880, 1800}, 2.0),
                                   layout_monitor("right", {2880, 0, 3840, 2160}, 2.0, true)};
    framework::AppHarness harness;
    std::shared_ptr<CaptureState> state;
    std::shared_ptr<testing::FakeScreenSource> source = std::make_shared<testing::FakeScreenSource>(
        std::vector{screen_monitor("LEFT", {0, 0, 2880, 1800}),
                    screen_monitor("RIGHT", {2880, 0, 3840, 2160}, true)});
    std::mutex events_mutex;
    std::vector<std::pair<std::string, Json>> events;
};

TEST_F(CaptureCommandsTest, StartOpensOneSelectionWindowPerMonitorInLogicalPixels) {
    run([](const AppHandle& app, const TaskScope& task) {
        const auto started = start_screen_capture(app, task);
        ASSERT_TRUE(started.ok()) << started.error();
        EXPECT_EQ(*started, nullptr);
    });

    EXPECT_EQ(selection_labels(), (std::vector<std::string>{"capture-overlay-0", "capture-overlay-1"}));
    struct Expected {
        const char* label;
        double x, y, width, height;
        bool focused;
        int attention_requests;
    };
    // Physical values are halved: x 2880 becomes 1440 and 3840 by 2160 becomes 1920 by 1080. Focus
    // and the single attention request go to the primary monitor's window, which is the second one
    // here.
    for (const Expected& expected : {Expected{"capture-overlay-0", 0, 0, 1440, 900, false, 0},
                                     Expected{"capture-overlay-1", 1440, 0, 1920, 1080, true, 1}}) {
        const auto selection = window(expected.label);
        ASSERT_TRUE(selection.has_value()) << expected.label;
        const WindowConfig& config = selection->config;
        EXPECT_EQ(config.url, "index.html");
        EXPECT_EQ(config.title, "Screen Capture");
        EXPECT_EQ(config.x, expected.x) << expected.label;
        EXPECT_EQ(config.y, expected.y) << expected.label;
        EXPECT_EQ(config.width, expected.width) << expected.label;
        EXPECT_EQ(config.height, expected.height) << expected.label;
        EXPECT_FALSE(config.resizable || config.minimizable || config.maximizable || config.closable);
        // The configuration holds the creation options, so the window is created hidden and shown
        // in a later step; the live state below is visible.
        EXPECT_FALSE(config.visible);
        EXPECT_TRUE(config.transparent);
        EXPECT_FALSE(config.decorations);
        EXPECT_TRUE(selection->visible) << expected.label;
        EXPECT_TRUE(selection->always_on_top) << expected.label;
        EXPECT_EQ(selection->focused, expected.focused) << expected.label;
        EXPECT_EQ(selection->attention_requests, expected.attention_requests) << expected.label;
    }
    EXPECT_TRUE(state->overlay_active->load());
    // Images are found by monitor index and keep their physical size, although the windows use
    // logical sizes. The guard holds the lock until the test ends.
    const auto images = state->captured_images->lock().guard();
    ASSERT_EQ(images->size(), 2u);
    EXPECT_EQ(images->at(0).width, 2880u);
    EXPECT_EQ(images->at(1).height, 2160u);
}

TEST_F(CaptureCommandsTest, AMonitorMissingFromTheLayoutKeepsTheCaptureRectangleAndIsReportedOnce) {
    // The layout now has one monitor while the source still has two, so the second has no scale
    // factor to be divided by.
    layout.pop_back();
    ::testing::internal::CaptureStderr();
    run([](const AppHandle& app, const TaskScope& task) {
        ASSERT_TRUE(start_screen_capture(app, task).ok());
    });
    const std::string diagnostics = ::testing::internal::GetCapturedStderr();

    const std::string line =
        "Monitor count mismatch between capture (2) and layout (1); falling back to capture dimensions\n";
    EXPECT_NE(diagnostics.find(line), std::string::npos) << diagnostics;
    // The first and the last match are at the same place only if the line occurs exactly once.
    EXPECT_EQ(diagnostics.find(line), diagnostics.rfind(line)) << diagnostics;
    const auto second = window("capture-overlay-1");
    ASSERT_TRUE(second.has_value());
    // The capture rectangle is used undivided, so x is 2880 where the matching layout gave 1440.
    EXPECT_EQ(second->config.x, 2880);
    EXPECT_EQ(second->config.width, 3840);
    EXPECT_EQ(second->config.height, 2160);
}

TEST_F(CaptureCommandsTest, StartFailuresAnswerTheirTextAndLeaveNoSelectionOpen) {
    struct Case {
        const char* name;
        std::function<void(testing::FakeScreenSource&, framework::MemoryWindowSystem&)> arrange;
        std::string expected;
    };
    const Case cases[] = {
        {"monitors", [](auto& source, auto&) { source.fail_monitors("no display"); },
         "Failed to get monitors: no display"},
        {"no monitors", [](auto& source, auto&) { source.set_monitors({}); }, "No monitors found"},
        {"layout", [](auto&, auto& windows) { windows.fail("monitors", "gone"); },
         "Failed to get monitor layout: gone"},
        {"capture", [](auto& source, auto&) { source.fail_capture("RIGHT", "BadMatch"); },
         "Failed to capture monitor 1: BadMatch"},
    };
    for (const Case& c : cases) {
        // A new source per case keeps one case's failure from carrying over into the next.
        source = std::make_shared<testing::FakeScreenSource>(std::vector{
            screen_monitor("LEFT", {0, 0, 2880, 1800}), screen_monitor("RIGHT", {2880, 0, 3840, 2160})});
        run([&](const AppHandle& app, const TaskScope& task) {
            // The failure is arranged inside the body because run replaces the window system,
            // which would discard one set earlier.
            c.arrange(*source, *harness.windows);
            const auto started = start_screen_capture(app, task);
            ASSERT_FALSE(started.ok()) << c.name;
            EXPECT_EQ(started.error(), c.expected) << c.name;
        });
        EXPECT_TRUE(selection_labels().empty()) << c.name;
        EXPECT_FALSE(state->overlay_active->load()) << c.name;
        // This also holds when only RIGHT fails: the image already grabbed from LEFT is not kept.
        EXPECT_EQ(stored_images(), 0u) << c.name;
    }
}

TEST_F(CaptureCommandsTest, AFailedWindowClearsTheFlagAndKeepsTheImages) {
    run([this](const AppHandle& app, const TaskScope& task) {
        harness.windows->fail("create", "no more windows");
        const auto started = start_screen_capture(app, task);
        ASSERT_FALSE(started.ok());
        EXPECT_EQ(started.error(), "Failed to create overlay window 0: no more windows");
    });
    EXPECT_FALSE(state->overlay_active->load());
    // Both images were stored before the first window was created, and a window failure does not
    // remove them.
    EXPECT_EQ(stored_images(), 2u);
}

TEST_F(CaptureCommandsTest, ANewCaptureWhileSelectingClosesThePreviousSelectionFirst) {
    run([](const AppHandle& app, const TaskScope& task) {
        ASSERT_TRUE(start_screen_capture(app, task).ok());
        ASSERT_TRUE(start_screen_capture(app, task).ok());
    });
    EXPECT_EQ(selection_labels().size(), 2u);
    ASSERT_EQ(events.size(), 1u);
    // The second start finds the flag still set and closes the first selection, which emits this
    // one event. Both monitors are then grabbed again, giving four grabs, while the number of
    // windows stays at two.
    EXPECT_EQ(events[0], (std::pair<std::string, Json>{"capture-closed", nullptr}));
    EXPECT_EQ(source->captured(), (std::vector<std::string>{"LEFT", "RIGHT", "LEFT", "RIGHT"}));
}

TEST_F(CaptureCommandsTest, SelectionWindowsLeftOpenAreGoneBeforeTheNextGrab) {
    std::vector<std::size_t> open_during_grab;
    run([&](const AppHandle& app, const TaskScope& task) {
        ASSERT_TRUE(start_screen_capture(app, task).ok());
        // A failed selection leaves its windows open but clears the flag.
        ASSERT_FALSE(capture_selected_area(app, {0, 0, 0, 10}, 0).ok());
        // The observer is installed after the first start, so it counts only the two grabs of the
        // second one. With the flag already cleared, leftover windows have to be found in some way
        // other than through the flag, or they would be in the picture.
        source->on_capture(
            [&](const ScreenMonitor&) { open_during_grab.push_back(selection_labels().size()); });
        ASSERT_TRUE(start_screen_capture(app, task).ok());
    });
    EXPECT_EQ(open_during_grab, (std::vector<std::size_t>{0, 0}));
    EXPECT_EQ(selection_labels().size(), 2u);
}

TEST_F(CaptureCommandsTest, TheOverlayIsHiddenDuringOurOwnGrabsAndShownAfter) {
    std::vector<bool> overlay_visible_during_grab;
    // The observer runs inside each grab and reads the main window's visibility at that moment.
    source->on_capture(
        [&](const ScreenMonitor&) { overlay_visible_during_grab.push_back(window("main")->visible); });
    run([](const AppHandle& app, const TaskScope& task) {
        ASSERT_TRUE(start_screen_capture(app, task).ok());
        ASSERT_TRUE(capture_to_base64(app, task, "main").ok());
    });
    // Two values come from the start, one per monitor, and the third from the full screenshot.
    EXPECT_EQ(overlay_visible_during_grab, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(window("main")->visible);
}

TEST_F(CaptureCommandsTest, OverlappingScreenshotsTakeTurnsSoNeitherCatchesTheOverlay) {
    std::mutex seen_mutex;
    std::vector<bool> overlay_visible_after_grab;
    // Small images, so a grab ends with the observer and the overlay would come back at once.
    source->set_monitors({screen_monitor("SMALL", {0, 0, 64, 64}, true)});
    source->on_capture([&](const ScreenMonitor&) {
        // The visibility is read at the end of a 100 ms grab. Without turns, the second call would
        // begin at about 60 ms, the first would show the overlay again at about 100 ms, and the
        // second would then record true.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::lock_guard lock(seen_mutex);
        overlay_visible_after_grab.push_back(window("main")->visible);
    });
    run([](const AppHandle& app, const TaskScope& task) {
        // Both tasks share ownership of the promise, so it lives until the later of them is done
        // with it.
        auto second_done = std::make_shared<std::promise<void>>();
        app.runtime().spawn([app, second_done](TaskScope& second) {
            // Starts while the first one grabs with the overlay hidden.
            second.sleep_ms(60);
            // EXPECT is needed here: an ASSERT would return before the promise is set and leave
            // the first task waiting forever.
            EXPECT_TRUE(capture_to_base64(app, second, "main").ok());
            second_done->set_value();
        });
        EXPECT_TRUE(capture_to_base64(app, task, "main").ok());
        // Waiting keeps the body from returning, and so the application from exiting, before the
        // second screenshot is complete.
        second_done->get_future().wait();
    });
    EXPECT_EQ(overlay_visible_after_grab, (std::vector<bool>{false, false}));
    EXPECT_TRUE(window("main")->visible);
}

TEST_F(CaptureCommandsTest, AHiddenOverlayStaysHidden) {
    WindowConfig hidden = main_window(100, 100, 600, 80);
    // Showing the window after a grab must depend on whether it was visible before, otherwise a
    // screenshot would reveal a window the user had hidden.
    hidden.visible = false;
    run([](const AppHandle& app,
           const TaskScope& task) { ASSERT_TRUE(capture_to_base64(app, task, "main").ok()); },
        {hidden});
    EXPECT_FALSE(window("main")->visible);
}

TEST_F(CaptureCommandsTest, ASelectionAnswersAndEmitsThePngOfTheClampedRectangleAndEndsTheCapture) {
    struct Case {
        SelectionCoords selection;
        std::uint32_t monitor;
        SelectionCoords area;
    };
    // On the 2880 wide monitor, x 2800 leaves 80 of the 400 columns. On the 3840 wide one, x 5000
    // is moved to the last column, 3839, which leaves a width of 1, while rows 2000 to 2009 fit
    // unchanged.
    for (const Case& c :
         {Case{{100, 50, 400, 300}, 0, {100, 50, 400, 300}}, Case{{2800, 0, 400, 20}, 0, {2800, 0, 80, 20}},
          Case{{5000, 2000, 10, 10}, 1, {3839, 2000, 1, 10}}}) {
        // Events collect across runs, so each case starts from an empty list.
        events.clear();
        std::string answered;
        run([&](const AppHandle& app, const TaskScope& task) {
            ASSERT_TRUE(start_screen_capture(app, task).ok());
            auto selected = capture_selected_area(app, c.selection, c.monitor);
            ASSERT_TRUE(selected.ok()) << selected.error();
            answered = *selected;
        });

        const MonitorInfo image = decode_base64_png(answered);
        const auto& [width, height] = c.monitor == 0 ? std::pair{2880u, 1800u} : std::pair{3840u, 2160u};
        // The expected pixels come from an image of the monitor's own size, so the selection is
        // relative to that monitor and the offset of 2880 plays no part.
        const MonitorInfo expected = crop(testing::coordinate_image(width, height), c.area);
        EXPECT_EQ(image.width, c.area.width);
        EXPECT_EQ(image.height, c.area.height);
        EXPECT_EQ(image.rgba, expected.rgba);
        ASSERT_EQ(events.size(), 1u);
        // Listeners receive exactly the text that the command returns.
        EXPECT_EQ(events[0], (std::pair<std::string, Json>{"captured-selection", answered}));
        EXPECT_TRUE(selection_labels().empty());
        EXPECT_EQ(stored_images(), 0u);
        EXPECT_FALSE(state->overlay_active->load());
    }
}

TEST_F(CaptureCommandsTest, AFailedSelectionClearsTheFlagDropsOnlyItsImageAndLeavesTheWindowsOpen) {
    run([](const AppHandle& app, const TaskScope& task) {
        ASSERT_TRUE(start_screen_capture(app, task).ok());
        // 4294967296 is 2 to the power of 32, which would become 0 if cut to 32 bits and wrongly
        // select the first monitor's image.
        const auto beyond = capture_selected_area(app, {0, 0, 10, 10}, 4294967296);
        ASSERT_FALSE(beyond.ok());
        EXPECT_EQ(beyond.error(), "No captured image found for monitor 4294967296");
        const auto unknown = capture_selected_area(app, {0, 0, 10, 10}, 7);
        ASSERT_FALSE(unknown.ok());
        EXPECT_EQ(unknown.error(), "No captured image found for monitor 7");
        const auto empty = capture_selected_area(app, {10, 10, 0, 10}, 0);
        ASSERT_FALSE(empty.ok());
        EXPECT_EQ(empty.error(), "Invalid selection dimensions");
        // The zero-width attempt already took monitor 0's image out of the store, so a valid
        // rectangle now finds nothing; a retry needs a new capture.
        const auto again = capture_selected_area(app, {10, 10, 10, 10}, 0);
        ASSERT_FALSE(again.ok());
        EXPECT_EQ(again.error(), "No captured image found for monitor 0");
    });
    EXPECT_FALSE(state->overlay_active->load());
    // The image of monitor 1 is left, as none of the four attempts named that monitor.
    EXPECT_EQ(stored_images(), 1u);
    EXPECT_EQ(selection_labels().size(), 2u);
    EXPECT_TRUE(events.empty());
}

TEST_F(CaptureCommandsTest, ClosingEndsTheCaptureAndTellsTheWindowsOnlyWhenMainExists) {
    // The second round has no main window, which suppresses the events but not the clean-up.
    for (const bool with_main : {true, false}) {
        events.clear();
        run(
            [](const AppHandle& app, const TaskScope& task) {
                // Closing with no capture in progress is allowed and still emits the event, so the
                // round with a main window expects two of them.
                EXPECT_EQ(close_overlay_window(app), nullptr);
                ASSERT_TRUE(start_screen_capture(app, task).ok());
                EXPECT_EQ(close_overlay_window(app), nullptr);
            },
            with_main ? std::vector{main_window(0, 0, 600, 80)} : std::vector<WindowConfig>{});
        EXPECT_TRUE(selection_labels().empty());
        EXPECT_EQ(stored_images(), 0u);
        EXPECT_FALSE(state->overlay_active->load());
        const std::pair<std::string, Json> closed{"capture-closed", nullptr};
        const std::vector<std::pair<std::string, Json>> expected =
            with_main ? std::vector{closed, closed} : std::vector<std::pair<std::string, Json>>{};
        EXPECT_EQ(events, expected);
    }
}

TEST_F(CaptureCommandsTest, AFullScreenshotTakesTheMonitorUnderTheCallingWindow) {
    struct Case {
        const char* name;
        WindowConfig caller;
        std::uint32_t expected_width;
    };
    // The memory window system places windows at the first monitor's scale factor, 2.
    const Case cases[] = {
        {"inside the second", main_window(1600, 100, 300, 40), 3840},
        {"larger part on the second", main_window(1430, 100, 60, 40), 3840},
        {"larger part on the first", main_window(1400, 100, 60, 40), 2880},
        {"equal parts go to the first", main_window(1410, 100, 60, 40), 2880},
        {"outside every monitor, nearest the second", main_window(4000, 3000, 10, 10), 3840},
    };
    // Doubled to physical pixels, x 1430 with width 60 spans 2860 to 2980, 20 pixels on the first
    // monitor and 100 on the second. From 1400 the split is 80 to 40, and from 1410 it is 60 to
    // 60, a tie that the first monitor wins. The last window starts at 8000, 6000, beyond both
    // monitors, and the second is nearer.
    for (const Case& c : cases) {
        std::string answered;
        run(
            [&](const AppHandle& app, const TaskScope& task) {
                auto captured = capture_to_base64(app, task, "main");
                ASSERT_TRUE(captured.ok()) << captured.error();
                answered = *captured;
            },
            {c.caller});
        EXPECT_EQ(decode_base64_png(answered).width, c.expected_width) << c.name;
    }
    // A full screenshot only returns its text: it emits no event and leaves nothing in the
    // selection store.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(stored_images(), 0u);
}

TEST_F(CaptureCommandsTest, AFullScreenshotFromAnUnknownWindowUsesThePrimaryMonitor) {
    std::string answered;
    run([&](const AppHandle& app, const TaskScope& task) {
        // No window has this label, so there is no position to go by. The primary monitor is the
        // second in the list, so a width of 3840 rules out a fallback to the first.
        auto captured = capture_to_base64(app, task, "gone");
        ASSERT_TRUE(captured.ok()) << captured.error();
        answered = *captured;
    });
    EXPECT_EQ(decode_base64_png(answered).width, 3840u);
}

TEST_F(CaptureCommandsTest, FullScreenshotFailuresAnswerTheirText) {
    struct Case {
        const char* name;
        std::function<void(testing::FakeScreenSource&)> arrange;
        std::string expected;
    };
    // The last case throws from inside the grab, and the command has to turn the exception into an
    // error text instead of letting it end the application.
    const Case cases[] = {
        {"monitors", [](auto& s) { s.fail_monitors("no display"); }, "Failed to get monitors: no display"},
        {"capture", [](auto& s) { s.fail_capture("LEFT", "BadMatch"); }, "Failed to capture image: BadMatch"},
        {"crash",
         [](auto& s) { s.on_capture([](const ScreenMonitor&) { throw std::runtime_error("boom"); }); },
         "Task panicked: boom"},
    };
    for (const Case& c : cases) {
        source = std::make_shared<testing::FakeScreenSource>(
            std::vector{screen_monitor("LEFT", {0, 0, 2880, 1800})});
        // The source is arranged before run because run keeps the fixture's source and replaces
        // only the windows and the state.
        c.arrange(*source);
        run([&](const AppHandle& app, const TaskScope& task) {
            const auto captured = capture_to_base64(app, task, "main");
            ASSERT_FALSE(captured.ok()) << c.name;
            EXPECT_EQ(captured.error(), c.expected) << c.name;
        });
    }
}

TEST(SelectionCoords, ReadsFromAnObjectOrAPositionalArray) {
    // Unknown keys such as extra are ignored, while the array form takes its values in the order
    // x, y, width, height.
    EXPECT_EQ(*read_record<SelectionCoords>(Json::parse(R"({"x":1,"y":2,"width":3,"height":4,"extra":0})")),
              (SelectionCoords{1, 2, 3, 4}));
    EXPECT_EQ(*read_record<SelectionCoords>(Json::parse("[1,2,3,4]")), (SelectionCoords{1, 2, 3, 4}));
    // Refused are a missing height, an array that is too short or too long, a negative coordinate,
    // and a string that merely contains the numbers.
    for (const char* refused :
         {R"({"x":1,"y":2,"width":3})", "[1,2,3]", "[1,2,3,4,5]", "[-1,2,3,4]", "\"1,2,3,4\""}) {
        EXPECT_FALSE(read_record<SelectionCoords>(Json::parse(refused)).ok()) << refused;
    }
}

}  // namespace
}  // namespace talvero::capture
