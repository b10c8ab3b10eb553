#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fake_shortcut_facility.hpp"
#include "framework/builder.hpp"
#include "framework/headless_event_loop.hpp"
#include "framework/memory_window_system.hpp"
#include "lib/command_router.hpp"
#include "shortcuts/command_registration.hpp"
#include "shortcuts/global_shortcut_plugin.hpp"
#include "shortcuts/move_window.hpp"
#include "shortcuts/registered_shortcuts.hpp"
#include "shortcuts/shortcuts_config.hpp"

namespace talvero::shortcuts::testing {

using namespace std::chrono_literals;

// The events the shortcut code raises, in emission order.
class EventRecord {
public:
    static constexpr std::string_view kNames[] = {
        "shortcut-registration-error", "trigger-screenshot",    "focus-text-input",
        "toggle-system-audio",         "start-audio-recording", "custom-shortcut-triggered",
    };

    void listen_on(const framework::AppHandle& app) {
        for (std::string_view name : kNames) {
            app.listen(std::string(name), [this, name](const Json& payload) {
                const std::scoped_lock lock(mutex_);
                events_.emplace_back(std::string(name), payload);
            });
        }
    }
    std::vector<std::pair<std::string, Json>> take() {
        const std::scoped_lock lock(mutex_);
        return std::exchange(events_, {});
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<std::string, Json>> events_;
};

// The error-stream lines written while the body runs, from any thread.
inline std::vector<std::string> error_lines_of(const std::function<void()>& body) {
    ::testing::internal::CaptureStderr();
    body();
    const std::string text = ::testing::internal::GetCapturedStderr();
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// Waits (on a test thread, never the main one) until the condition holds.
inline bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

inline ShortcutsConfig config_of(std::initializer_list<std::pair<std::string, ShortcutBinding>> bindings) {
    ShortcutsConfig config;
    for (const auto& [action, binding] : bindings) config.bindings.insert_or_assign(action, binding);
    return config;
}

inline ShortcutBinding bound(std::string action, std::string key, bool enabled = true) {
    return {std::move(action), std::move(key), enabled};
}

// A whole application on the in-memory window system with the shortcut state, the fake facility installed as
// set-up installs the real one, and update_shortcuts behind the real router. The overlay and dashboard
// operations that other subsystems provide are stand-ins the test can make fail.
class ShortcutApp {
public:
    std::shared_ptr<FakeShortcutFacility> facility = std::make_shared<FakeShortcutFacility>();
    std::shared_ptr<framework::MemoryWindowSystem> windows =
        std::make_shared<framework::MemoryWindowSystem>();
    EventRecord events;

    std::atomic<int> panel_shows = 0;
    std::optional<std::string> panel_failure;
    std::atomic<int> dashboard_shows = 0;
    std::optional<std::string> dashboard_failure;

    // Runs `body` as a task of the running application, so that window operations go through the main
    // thread as the desktop's would; the windows are open and hidden at the start.
    void run(const std::function<void(const framework::AppHandle&)>& body,
             std::vector<std::string> labels = {"main", "dashboard"}) {
        framework::Builder builder;
        auto registry = std::make_shared<lib::CommandRegistry>();
        register_shortcut_commands(*registry);
        builder.manage(std::make_shared<RegisteredShortcuts>())
            .manage(std::make_shared<MoveWindowState>())
            .invoke_handler(lib::CommandRouter(std::move(registry)))
            .setup([&](const framework::AppHandle& app) -> Result<void> {
                if (Result<void> installed = install_global_shortcuts(app, opener(), action_windows());
                    !installed)
                    return installed;
                events.listen_on(app);
                app.runtime().spawn([app, &body](framework::TaskScope&) {
                    struct ExitAtEnd {
                        framework::AppHandle app;
                        ~ExitAtEnd() { app.exit(0); }
                    } exit_at_end{app};
                    try {
                        body(app);
                    } catch (const std::exception& failure) {
                        ADD_FAILURE() << "the test body threw: " << failure.what();
                    }
                });
                return {};
            });
        framework::Context context;
        context.identifier = "com.talvero.shortcuts-test";
        context.product_name = "Talvero";
        context.version = "0.1.9";
        for (std::string& label : labels) {
            framework::WindowConfig window;
            window.label = std::move(label);
            window.visible = false;
            window.focus = false;
            context.windows.push_back(std::move(window));
        }
        const Result<int> ran =
            builder.run(std::move(context), {std::make_shared<framework::HeadlessEventLoop>(), windows});
        ASSERT_TRUE(ran.ok()) << ran.error();
    }

    // Sends a command from the page of `main`, as the web UI does, and waits for its answer.
    framework::ReplyOutcome invoke(const framework::AppHandle& app, std::string name, Json args) {
        auto answer = std::make_shared<std::promise<framework::ReplyOutcome>>();
        auto arrived = answer->get_future();
        app.runtime().post_to_main([this, name = std::move(name), args = std::move(args), answer] {
            windows->invoke("main", name, args, [answer](framework::ReplyOutcome outcome) {
                answer->set_value(std::move(outcome));
            });
        });
        if (arrived.wait_for(5s) != std::future_status::ready) return {false, "no answer within the time"};
        return arrived.get();
    }

    std::optional<framework::MemoryWindowSystem::WindowState> window(std::string_view label) const {
        return windows->window(label);
    }
    framework::PhysicalPosition main_position() const { return window("main")->position; }

    // The stand-ins for the overlay's panel and the dashboard subsystem's show_dashboard_window, as set-up
    // hands them to the handler. The dashboard stand-in creates the window as the dashboard subsystem would,
    // then shows and focuses it.
    ActionWindows action_windows() {
        return {
            [this](const framework::AppHandle&) -> Result<void> {
                ++panel_shows;
                if (panel_failure) return error(*panel_failure);
                return {};
            },
            [this](const framework::AppHandle& app) -> Result<void> {
                ++dashboard_shows;
                if (dashboard_failure) return error(*dashboard_failure);
                framework::WindowConfig config;
                config.label = "dashboard";
                Result<framework::Window> created = app.create_window(config);
                if (!created) return error(created.error());
                (void)created->show();
                return created->set_focus();
            },
        };
    }

private:
    FacilityOpener opener() {
        return [facility = facility]() -> Result<std::shared_ptr<ShortcutFacility>> {
            return std::shared_ptr<ShortcutFacility>(facility);
        };
    }
};

}  // namespace talvero::shortcuts::testing
