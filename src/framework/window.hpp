#pragma once

#include <optional>
#include <string>

#include "common/result.hpp"
#include "framework/window_geometry.hpp"
#include "framework/window_system.hpp"

namespace talvero::framework {

class App;

// One window by its label, usable from any thread: each operation runs on the main thread (at once when
// called there, else by waiting for the event loop) and answers the window system's result. A window
// closed meanwhile answers "Window {label} not found".
class Window {
public:
    const std::string& label() const { return label_; }

    Result<void> show() const;
    Result<void> hide() const;
    Result<void> set_focus() const;
    Result<bool> is_visible() const;
    Result<void> request_user_attention() const;
    Result<void> close() const;
    Result<void> destroy() const;
    Result<void> on_close_requested(CloseRequestHandler handler) const;

    Result<PhysicalPosition> outer_position() const;
    Result<PhysicalPosition> inner_position() const;
    Result<PhysicalSize> outer_size() const;
    Result<PhysicalSize> inner_size() const;
    Result<void> set_position(Position position) const;
    Result<void> set_size(Size size) const;
    Result<double> scale_factor() const;

    Result<void> set_always_on_top(bool always_on_top) const;
    Result<void> set_skip_taskbar(bool skip) const;
    Result<void> make_panel() const;
    Result<void> start_dragging() const;
    Result<void> on_focus_changed(FocusChangeHandler handler) const;

    Result<std::optional<Monitor>> current_monitor() const;

    Result<void> evaluate_script(std::string script) const;

private:
    friend class AppHandle;
    Window(App* app, std::string label) : app_(app), label_(std::move(label)) {}

    template <class Operation, class... Args>
    auto on_main(Operation operation, Args... args) const;

    App* app_;
    std::string label_;
};

}  // namespace talvero::framework
