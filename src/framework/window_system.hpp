#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "framework/asset_provider.hpp"
#include "framework/command_call.hpp"
#include "framework/window_config.hpp"
#include "framework/window_geometry.hpp"

namespace talvero::framework {

enum class CloseDecision { close, keep_open };

// Runs on the main thread when the user (or close()) asks a window to close.
using CloseRequestHandler = std::function<CloseDecision()>;

// Runs on the main thread when the window gains (true) or loses (false) the keyboard focus.
using FocusChangeHandler = std::function<void(bool focused)>;

// What the framework lends a window system: where the pages' command calls go (called on the main
// thread), the web assets the pages are served from, and whom to tell when a window's page ends (on the
// main thread, before the page that replaces it can send a command: when another page is committed in its
// place, or when the window is destroyed).
struct WindowHost {
    std::function<void(CommandCall call)> dispatch;
    std::shared_ptr<const AssetProvider> assets;
    std::function<void(const std::string& label)> page_ended;
};

// Windows holding one web view each, addressed by label. Every member is called on the main thread only
// (Window marshals calls there); failures carry the window system's own error text. An unknown label
// fails with "Window {label} not found".
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Called once, before the first window is created.
    virtual void attach(WindowHost host) = 0;

    // Fails when a window with the record's label exists.
    virtual Result<void> create(const WindowConfig& config) = 0;
    // The open windows, in creation order.
    virtual std::vector<std::string> labels() const = 0;

    virtual Result<void> show(std::string_view label) = 0;
    virtual Result<void> hide(std::string_view label) = 0;
    virtual Result<void> set_focus(std::string_view label) = 0;
    virtual Result<bool> is_visible(std::string_view label) const = 0;
    virtual Result<void> request_user_attention(std::string_view label) = 0;

    // Asks the window to close as the user would: its close-request handler may keep it open.
    virtual Result<void> close(std::string_view label) = 0;
    // Closes the window without asking its handler.
    virtual Result<void> destroy(std::string_view label) = 0;
    // Replaces the window's handler; without one a close request closes the window.
    virtual Result<void> set_close_request_handler(std::string_view label, CloseRequestHandler handler) = 0;

    virtual Result<PhysicalPosition> outer_position(std::string_view label) const = 0;
    virtual Result<PhysicalPosition> inner_position(std::string_view label) const = 0;
    virtual Result<PhysicalSize> outer_size(std::string_view label) const = 0;
    virtual Result<PhysicalSize> inner_size(std::string_view label) const = 0;
    // Moves the outer frame.
    virtual Result<void> set_position(std::string_view label, const Position& position) = 0;
    // Resizes the content area.
    virtual Result<void> set_size(std::string_view label, const Size& size) = 0;
    virtual Result<double> scale_factor(std::string_view label) const = 0;

    virtual Result<void> set_always_on_top(std::string_view label, bool always_on_top) = 0;
    virtual Result<void> set_skip_taskbar(std::string_view label, bool skip) = 0;
    // Turns the window into a floating panel: a utility window on every workspace, with no taskbar or pager
    // entry, that takes the keyboard focus when clicked or focused but not merely by being shown. Whether it
    // stays above other windows is still set_always_on_top's to say.
    virtual Result<void> make_panel(std::string_view label) = 0;
    // Starts moving the window with the pointer, from where the pointer is, for as long as the button that is
    // down now stays down. Fails when no button is down or the window is not shown.
    virtual Result<void> start_dragging(std::string_view label) = 0;
    // Replaces the window's handler.
    virtual Result<void> set_focus_change_handler(std::string_view label, FocusChangeHandler handler) = 0;

    virtual Result<std::vector<Monitor>> monitors() const = 0;
    // The monitor holding most of the window; no value when no monitor can be told.
    virtual Result<std::optional<Monitor>> current_monitor(std::string_view label) const = 0;

    // Runs a script in the window's page; its result is not awaited.
    virtual Result<void> evaluate_script(std::string_view label, std::string_view script) = 0;

    // Shows a message about a failure in a modal dialog of its own, with one button to close it, and returns
    // once the user has closed it: for failures the user must learn of before the program ends.
    virtual void show_error_dialog(std::string_view title, std::string_view message) = 0;
};

}  // namespace talvero::framework
