/*
 * Forwards each window operation to the WindowSystem member of the same purpose, run on the main
 * thread with this window's label. A Window holds only a label and a non-owning App pointer, so
 * queries ask the window system anew, and the App must outlive the Window.
 */
#include "framework/window.hpp"

#include <functional>

#include "framework/app.hpp"

namespace talvero::framework {

// The body needs the complete App type, which the header only forward-declares. It stands ahead of
// the members below because its deduced return type must be known before they call it.
template <class Operation, class... Args>
auto Window::on_main(Operation operation, Args... args) const {
    // Label and arguments are captured by value, so the closure owns what it uses while it waits
    // for the main thread. The label's view is made inside, from the captured copy, and is valid
    // for the length of the call. The captures are const here, so an argument that the window
    // system takes by value, such as a handler, is copied from the closure.
    return app_->runtime().run_on_main([system = &app_->window_system(), label = label_, operation, args...] {
        return std::invoke(operation, *system, std::string_view(label), args...);
    });
}

Result<void> Window::show() const { return on_main(&WindowSystem::show); }

Result<void> Window::hide() const { return on_main(&WindowSystem::hide); }

Result<void> Window::set_focus() const { return on_main(&WindowSystem::set_focus); }

Result<bool> Window::is_visible() const { return on_main(&WindowSystem::is_visible); }

Result<void> Window::request_user_attention() const { return on_main(&WindowSystem::request_user_attention); }

Result<void> Window::close() const { return on_main(&WindowSystem::close); }

Result<void> Window::destroy() const { return on_main(&WindowSystem::destroy); }

Result<void> Window::on_close_requested(CloseRequestHandler handler) const {
    return on_main(&WindowSystem::set_close_request_handler, std::move(handler));
}

Result<PhysicalPosition> Window::outer_position() const { return on_main(&WindowSystem::outer_position); }

Result<PhysicalPosition> Window::inner_position() const { return on_main(&WindowSystem::inner_position); }

Result<PhysicalSize> Window::outer_size() const { return on_main(&WindowSystem::outer_size); }

Result<PhysicalSize> Window::inner_size() const { return on_main(&WindowSystem::inner_size); }

// Physical or logical, the position is passed on unconverted; no scale factor is applied at this
// level.
Result<void> Window::set_position(Position position) const {
    return on_main(&WindowSystem::set_position, position);
}

Result<void> Window::set_size(Size size) const { return on_main(&WindowSystem::set_size, size); }

Result<double> Window::scale_factor() const { return on_main(&WindowSystem::scale_factor); }

Result<void> Window::set_always_on_top(bool always_on_top) const {
    return on_main(&WindowSystem::set_always_on_top, always_on_top);
}

Result<void> Window::set_skip_taskbar(bool skip) const {
    return on_main(&WindowSystem::set_skip_taskbar, skip);
}

Result<void> Window::make_panel() const { return on_main(&WindowSystem::make_panel); }

Result<void> Window::start_dragging() const { return on_main(&WindowSystem::start_dragging); }

Result<void> Window::on_focus_changed(FocusChangeHandler handler) const {
    return on_main(&WindowSystem::set_focus_change_handler, std::move(handler));
}

Result<std::optional<Monitor>> Window::current_monitor() const {
    return on_main(&WindowSystem::current_monitor);
}

// The window system gets a view of the string held by the closure, which it must not keep beyond
// the call.
Result<void> Window::evaluate_script(std::string script) const {
    return on_main(&WindowSystem::evaluate_script, std::move(script));
}

}  // namespace talvero::framework
