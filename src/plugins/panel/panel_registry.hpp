#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "framework/app_handle.hpp"
#include "framework/window.hpp"

namespace talvero::plugins::panel {

// How a panel floats, in the terms the overlay's set-up uses: a window level (0 is an ordinary window, 3 a
// floating one), a style mask and a collection behaviour.
struct PanelSettings {
    int level = 0;
    std::uint64_t style_mask = 0;
    std::uint64_t collection_behavior = 0;
};

// A window turned into a floating panel. On X11 a panel is a window out of the taskbar that is kept above
// ordinary windows once its level is above theirs; it joins every workspace through its window settings
// (visible on all workspaces) and does not take the focus when mapped. Showing it brings it in front and
// asks for the keyboard focus, which the window manager may grant without raising the application.
class Panel {
public:
    Panel(framework::Window window, PanelSettings settings)
        : window_(std::move(window)), settings_(settings) {}

    const std::string& label() const { return window_.label(); }
    const PanelSettings& settings() const { return settings_; }

    Result<void> show() const;

private:
    framework::Window window_;
    PanelSettings settings_;
};

// The panels by window label: the overlay's set-up converts its window here, and the shortcut actions fetch
// the panel "main" to show it. Managed state of the application (the panel plugin adds it).
class PanelRegistry {
public:
    // Converts the window into a panel with these settings and keeps it under its label, replacing an
    // earlier panel of that label. Fails when the window does not exist or refuses a setting.
    Result<Panel> to_panel(const framework::AppHandle& app, std::string_view label, PanelSettings settings);
    std::optional<Panel> get(std::string_view label) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, Panel, std::less<>> panels_;
};

}  // namespace talvero::plugins::panel
