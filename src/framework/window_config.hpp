#pragma once

#include <optional>
#include <string>

namespace talvero::framework {

// The record a window is created from. Every setting is applied explicitly at creation; sizes and
// positions are logical pixels. The defaults are those of an ordinary desktop window.
struct WindowConfig {
    std::string label;
    // A path on the application's own origin ("index.html", "/chats").
    std::string url = "index.html";
    std::string title;
    // Whether the framework creates the window while the application starts.
    bool create = true;

    double width = 800;
    double height = 600;
    std::optional<double> min_width;
    std::optional<double> min_height;
    std::optional<double> max_width;
    std::optional<double> max_height;
    std::optional<double> x;
    std::optional<double> y;
    bool center = false;

    bool visible = true;
    bool focus = true;
    bool focusable = true;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool maximized = false;
    bool fullscreen = false;
    bool always_on_top = false;
    bool always_on_bottom = false;
    bool visible_on_all_workspaces = false;
    bool content_protected = false;
    bool skip_taskbar = false;

    bool transparent = false;
    bool decorations = true;
    bool shadow = true;

    bool drag_drop = true;
    // Without it the web view keeps its storage in the data directory shared by every window.
    bool incognito = false;
    bool zoom_hotkeys = false;
};

}  // namespace talvero::framework
