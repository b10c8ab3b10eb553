#pragma once

#include <string_view>

#include "common/result.hpp"
#include "framework/app_handle.hpp"
#include "framework/window_config.hpp"

// The dashboard: the second window, built by the host at start-up and kept for the whole run. Closing it
// only hides it, so its pages keep their state. Failures carry a fixed context and the window system's text.
namespace talvero::window {

inline constexpr std::string_view kDashboardLabel = "dashboard";

// Label dashboard, route "/chats", 1200 x 800 (at least 800 x 600), centred, hidden until shown.
framework::WindowConfig dashboard_window_config();

// Builds the dashboard, hidden, with its close handler. Fails with the window system's error, for instance
// when a dashboard exists already.
Result<framework::Window> create_dashboard_window(const framework::AppHandle& app);

// Turns every close request of the window into hiding it; when hiding fails the window stays open and the
// error stream says why.
Result<void> setup_dashboard_close_handler(const framework::Window& dashboard);

// Shows and focuses the dashboard, building it first when there is none. The first failure ends the call;
// nothing done before it is undone (a dashboard built but not shown stays, hidden).
Result<void> show_dashboard_window(const framework::AppHandle& app);

// The overlay's way to the dashboard: exactly show_dashboard_window.
Result<void> open_dashboard(const framework::AppHandle& app);

// Hides a visible dashboard; shows and focuses a hidden one, or builds it when there is none.
Result<void> toggle_dashboard(const framework::AppHandle& app);

}  // namespace talvero::window
