// Window dragging on the real GTK window system under Xvfb (run inside scripts/test-env): a whole application
// with the program's permission tables, the framework's window plugin and the small test page, driven by
// real pointer events from xdotool.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "config/application_context.hpp"
#include "desktop_page.hpp"
#include "framework/assets/embedded_assets.hpp"
#include "framework/builder.hpp"
#include "framework/gtk/gtk_platform.hpp"
#include "framework/window_plugin.hpp"

namespace talvero::framework::gtk {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int dashboard_x = 200;
constexpr int dashboard_y = 150;

// What the pages report through the "report" command, by what they report.
class Reports {
public:
    void add(const std::string& what, const std::string& window, Json detail) {
        {
            std::lock_guard lock(mutex_);
            reports_.push_back({what, window, std::move(detail)});
        }
        changed_.notify_all();
    }
    // The first report of this kind from this window, waiting for it up to the time-out.
    std::optional<Json> wait(const std::string& what, const std::string& window,
                             std::chrono::seconds timeout = 20s) {
        std::unique_lock lock(mutex_);
        std::optional<Json> found;
        changed_.wait_for(lock, timeout, [&] {
            for (const auto& report : reports_) {
                if (report.what == what && report.window == window) found = report.detail;
            }
            return found.has_value();
        });
        return found;
    }

private:
    struct Report {
        std::string what;
        std::string window;
        Json detail;
    };
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Report> reports_;
};

WindowConfig test_window(std::string label, int x, int y) {
    WindowConfig config;
    config.label = std::move(label);
    config.title = "drag test " + config.label;
    config.url = "index.html";
    config.width = 500;
    config.height = 300;
    config.x = x;
    config.y = y;
    config.decorations = false;
    config.focus = false;
    return config;
}

void xdotool(const std::string& arguments) {
    ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
}

// A top strip of 40 pixels marked as the window's drag region, and a report of the first move with the
// primary button down: the page's drag script posts before it, so once the report is in, the drag has
// started.
constexpr std::string_view drag_strip_script = R"(
  const strip = document.createElement("div");
  strip.setAttribute("data-talvero-drag-region", "true");
  strip.style.cssText = "position: fixed; top: 0; left: 0; right: 0; height: 40px; z-index: 10";
  document.body.append(strip);
  let reported = false;
  window.addEventListener("mousemove", (event) => {
    if (reported || (event.buttons & 1) === 0) return;
    reported = true;
    invoke("report", { what: "pressed-move", detail: null });
  });
  invoke("report", { what: "strip", detail: null });
)";

struct Scenario {
    PhysicalPosition before;
    PhysicalPosition after;
    Json refused;
    Json without_button;
};

// Runs the application until the scenario is done, then ends it.
Scenario run_drag_scenario() {
    const auto data_dir = fs::temp_directory_path() / ("talvero-drag-test-" + std::to_string(getpid()));
    auto context = config::build_context(std::make_shared<EmbeddedAssets>(test::desktop_page()));
    EXPECT_TRUE(context) << context.error();
    context->windows = {test_window("dashboard", dashboard_x, dashboard_y),
                        test_window("capture-overlay-0", 900, 600)};
    auto platform = desktop_platform(data_dir);
    EXPECT_TRUE(platform) << platform.error();

    Reports reports;
    Scenario scenario;
    std::jthread driver;
    Builder builder;
    builder.plugin(std::make_unique<WindowPlugin>());
    builder.invoke_handler([&](const AppHandle&, CommandCall& call) {
        if (call.name != "report") return false;
        const auto& args = *call.args();
        reports.add(args.value("what", ""), call.window, args.value("detail", Json()));
        call.reply.resolve(nullptr);
        return true;
    });
    builder.setup([&](const AppHandle& app) -> Result<void> {
        driver = std::jthread([&, app] {
            const auto finish = [&] { app.exit(0); };
            if (!reports.wait("loaded", "dashboard") || !reports.wait("loaded", "capture-overlay-0"))
                return finish();
            const auto dashboard = app.window("dashboard");
            const auto overlay = app.window("capture-overlay-0");
            (void)overlay->evaluate_script("callAll([['plugin:window|start_dragging', {}]])");
            if (auto outcome = reports.wait("outcomes", "capture-overlay-0"))
                scenario.refused = (*outcome)[0];
            (void)dashboard->evaluate_script("callAll([['plugin:window|start_dragging', {}]])");
            if (auto outcome = reports.wait("outcomes", "dashboard")) scenario.without_button = (*outcome)[0];

            (void)dashboard->evaluate_script(std::string(drag_strip_script));
            if (!reports.wait("strip", "dashboard")) return finish();
            scenario.before = dashboard->outer_position().value();
            const int x = scenario.before.x + 250;
            const int y = scenario.before.y + 20;
            xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1");
            xdotool("mousemove " + std::to_string(x + 5) + " " + std::to_string(y + 5));
            if (reports.wait("pressed-move", "dashboard")) {
                std::this_thread::sleep_for(200ms);
                for (int step = 1; step <= 4; ++step) {
                    xdotool("mousemove " + std::to_string(x + 30 * step) + " " +
                            std::to_string(y + 25 * step));
                    std::this_thread::sleep_for(100ms);
                }
            }
            xdotool("mouseup 1");
            for (int tries = 0; tries < 50; ++tries) {
                scenario.after = dashboard->outer_position().value();
                if (scenario.after.x == scenario.before.x + 115) break;
                std::this_thread::sleep_for(100ms);
            }
            finish();
        });
        return {};
    });
    auto exit_code = builder.run(std::move(*context), std::move(*platform));
    EXPECT_TRUE(exit_code) << exit_code.error();
    driver = {};
    fs::remove_all(data_dir);
    return scenario;
}

TEST(WindowDrag, APressedPointerDragsTheWindowByItsDragRegionAndSelectionWindowsAreRefused) {
    const auto scenario = run_drag_scenario();
    EXPECT_EQ(scenario.refused["rejected"], "Command plugin:window|start_dragging not allowed by ACL");
    EXPECT_EQ(scenario.without_button["rejected"], "No mouse button is pressed");
    EXPECT_EQ(scenario.before, (PhysicalPosition{dashboard_x, dashboard_y}));
    // The drag starts where the first move with the button down left the pointer, 5 pixels on; the window
    // then follows the pointer to its end, 120 and 100 pixels from the press.
    EXPECT_EQ(scenario.after, (PhysicalPosition{dashboard_x + 115, dashboard_y + 95}));
}

}  // namespace
}  // namespace talvero::framework::gtk
