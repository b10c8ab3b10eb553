#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "common/record.hpp"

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

    // Read from the compiled configuration, where every setting is written out.
    static constexpr auto fields() {
        using W = WindowConfig;
        return std::tuple{field("label", &W::label),
                          field("create", &W::create),
                          field("url", &W::url),
                          field("title", &W::title),
                          field("width", &W::width),
                          field("height", &W::height),
                          field("x", &W::x),
                          field("y", &W::y),
                          field("center", &W::center),
                          field("min_width", &W::min_width),
                          field("min_height", &W::min_height),
                          field("max_width", &W::max_width),
                          field("max_height", &W::max_height),
                          field("visible", &W::visible),
                          field("focus", &W::focus),
                          field("focusable", &W::focusable),
                          field("resizable", &W::resizable),
                          field("maximizable", &W::maximizable),
                          field("minimizable", &W::minimizable),
                          field("closable", &W::closable),
                          field("maximized", &W::maximized),
                          field("fullscreen", &W::fullscreen),
                          field("always_on_top", &W::always_on_top),
                          field("always_on_bottom", &W::always_on_bottom),
                          field("visible_on_all_workspaces", &W::visible_on_all_workspaces),
                          field("content_protected", &W::content_protected),
                          field("skip_taskbar", &W::skip_taskbar),
                          field("transparent", &W::transparent),
                          field("decorations", &W::decorations),
                          field("shadow", &W::shadow),
                          field("drag_drop", &W::drag_drop),
                          field("incognito", &W::incognito),
                          field("zoom_hotkeys", &W::zoom_hotkeys)};
    }
};

}  // namespace talvero::framework
