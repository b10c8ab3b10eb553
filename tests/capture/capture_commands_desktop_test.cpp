// The capture commands on the real X11 source, inside scripts/test-env --two-monitors (LEFT primary at 0,0
// and RIGHT at 1920,0, each 1920x1080); windows are the in-memory ones, laid out like the X server's
// monitors.
#include <gtest/gtest.h>

#include "capture/capture_commands.hpp"
#include "capture/capture_state.hpp"
#include "capture/crop.hpp"
#include "capture/png_decode.hpp"
#include "capture/test_images.hpp"
#include "capture/x11/x11_screen_source.hpp"
#include "capture/x_painter.hpp"
#include "common/base64.hpp"
#include "framework/app_harness.hpp"

namespace talvero::capture {
namespace {

using framework::AppHandle;
using framework::TaskScope;

// A failed decode is recorded and gives an empty image, so the caller's comparisons can still run
// without reading an empty optional.
MonitorInfo decode_base64_png(const std::string& text) {
    auto bytes = base64_decode(text);
    auto image = bytes.ok() ? testing::decode_png(*bytes) : std::nullopt;
    EXPECT_TRUE(image.has_value());
    return image.value_or(MonitorInfo{});
}

// Painting a known image on the root window gives each screen pixel an expected value, so a grab
// through the X11 source can be compared with a crop of that same image.
class CaptureOnTwoMonitors : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(painter.connected()) << "needs an X display (scripts/test-env --two-monitors)";
        painter.paint_root_image(screen);
    }

    // Runs the body in a task of a fresh application on this display.
    void run(std::function<void(const AppHandle&, const TaskScope&)> body, framework::WindowConfig caller) {
        harness.windows = std::make_shared<framework::MemoryWindowSystem>();
        // RIGHT starts at x 1920, where LEFT ends, and the scale factor of 1.0 makes logical and
        // physical pixels equal, so the tests need no conversion.
        harness.windows->set_monitors(
            {{"LEFT", {0, 0}, {1920, 1080}, 1.0, true}, {"RIGHT", {1920, 0}, {1920, 1080}, 1.0, false}});
        framework::Builder builder;
        builder.manage(std::make_shared<CaptureState>())
            .manage(std::shared_ptr<ScreenSource>(std::make_shared<x11::X11ScreenSource>()));
        builder.setup([body = std::move(body)](const AppHandle& app) -> Result<void> {
            // The body runs as a task because setup has to return before the application can run.
            // A failed ASSERT leaves only the body, so exit is still reached and the run ends.
            app.runtime().spawn([app, body](TaskScope& task) {
                body(app, task);
                app.exit(0);
            });
            return {};
        });
        auto code = builder.run(framework::AppHarness::context({std::move(caller)}), harness.platform());
        ASSERT_TRUE(code.ok()) << code.error();
    }

    // The size is fixed at 600 by 80, so only the position decides which monitor the window lies
    // on.
    static framework::WindowConfig main_at(double x, double y) {
        framework::WindowConfig config = framework::AppHarness::window("main");
        config.x = x;
        config.y = y;
        config.width = 600;
        config.height = 80;
        return config;
    }

    // One image spans both monitors, 1920 + 1920 pixels wide, so crops of it use screen
    // coordinates.
    const MonitorInfo screen = testing::coordinate_image(3840, 1080);
    testing::XPainter painter;
    framework::AppHarness harness;
};

TEST_F(CaptureOnTwoMonitors, ASelectionOnTheSecondMonitorAnswersExactlyItsPixels) {
    std::string selected;
    run(
        [&](const AppHandle& app, const TaskScope& task) {
            ASSERT_TRUE(start_screen_capture(app, task).ok());
            for (const char* label : {"capture-overlay-0", "capture-overlay-1"}) {
                const auto window = harness.windows->window(label);
                ASSERT_TRUE(window.has_value()) << label;
                EXPECT_TRUE(window->visible) << label;
            }
            EXPECT_EQ(harness.windows->window("capture-overlay-0")->config.x, 0);
            EXPECT_EQ(harness.windows->window("capture-overlay-1")->config.x, 1920);
            EXPECT_EQ(harness.windows->window("capture-overlay-1")->config.width, 1920);
            // LEFT is the primary monitor, so its selection window takes the focus.
            EXPECT_TRUE(harness.windows->window("capture-overlay-0")->focused);
            // The selection is relative to monitor 1, so its x of 300 is 2220 on the screen; the
            // expected crop adds the offset of 1920 itself.
            auto answered = capture_selected_area(app, {300, 200, 640, 360}, 1);
            ASSERT_TRUE(answered.ok()) << answered.error();
            selected = *answered;
        },
        main_at(100, 100));
    const MonitorInfo image = decode_base64_png(selected);
    // The size is asserted first, so a wrong rectangle shows up as numbers before the pixels are
    // compared.
    ASSERT_EQ(image.width, 640u);
    ASSERT_EQ(image.height, 360u);
    EXPECT_TRUE(image.rgba == crop(screen, {1920 + 300, 200, 640, 360}).rgba);
}

TEST_F(CaptureOnTwoMonitors, AFullScreenshotTakesTheCallersMonitor) {
    // With a width of 600 the window covers x 100 to 700 or 2500 to 3100, so it lies wholly on one
    // monitor each time. Each round starts a new application.
    for (const auto& [x, monitor_x] : {std::pair{100.0, 0u}, std::pair{2500.0, 1920u}}) {
        std::string captured;
        run(
            [&](const AppHandle& app, const TaskScope& task) {
                auto answered = capture_to_base64(app, task, "main");
                ASSERT_TRUE(answered.ok()) << answered.error();
                captured = *answered;
            },
            main_at(x, 500));
        const MonitorInfo image = decode_base64_png(captured);
        EXPECT_TRUE(image.rgba == crop(screen, {monitor_x, 0, 1920, 1080}).rgba) << "window at x " << x;
    }
}

}  // namespace
}  // namespace talvero::capture
