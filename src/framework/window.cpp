#include "framework/window.hpp"

#include "framework/app.hpp"

namespace talvero::framework {

template <class Operation>
auto Window::on_main(Operation operation) const {
    return app_->runtime().run_on_main(
        [system = &app_->window_system(), label = label_, operation] { return operation(*system, label); });
}

Result<void> Window::show() const {
    return on_main([](WindowSystem& system, const std::string& label) { return system.show(label); });
}

Result<void> Window::hide() const {
    return on_main([](WindowSystem& system, const std::string& label) { return system.hide(label); });
}

Result<void> Window::set_focus() const {
    return on_main([](WindowSystem& system, const std::string& label) { return system.set_focus(label); });
}

Result<bool> Window::is_visible() const {
    return on_main([](WindowSystem& system, const std::string& label) { return system.is_visible(label); });
}

Result<void> Window::request_user_attention() const {
    return on_main(
        [](WindowSystem& system, const std::string& label) { return system.request_user_attention(label); });
}

Result<void> Window::close() const {
    return on_main([](WindowSystem& system, const std::string& label) { return system.close(label); });
}

Result<void> Window::destroy() const {
    return on_main([](WindowSystem& system, const std::string& label) { return system.destroy(label); });
}

Result<void> Window::on_close_requested(CloseRequestHandler handler) const {
    return on_main([handler](WindowSystem& system, const std::string& label) {
        return system.set_close_request_handler(label, handler);
    });
}

Result<PhysicalPosition> Window::outer_position() const {
    return on_main(
        [](WindowSystem& system, const std::string& label) { return system.outer_position(label); });
}

Result<PhysicalPosition> Window::inner_position() const {
    return on_main(
        [](WindowSystem& system, const std::string& label) { return system.inner_position(label); });
}

Result<PhysicalSize> Window::outer_size() const {
    return on_main([](WindowSystem& system, const std::string& label) { return system.outer_size(label); });
}

Result<PhysicalSize> Window::inner_size() const {
    return on_main([](WindowSystem& system, const std::string& label) { return system.inner_size(label); });
}

Result<void> Window::set_position(Position position) const {
    return on_main([position](WindowSystem& system, const std::string& label) {
        return system.set_position(label, position);
    });
}

Result<void> Window::set_size(Size size) const {
    return on_main(
        [size](WindowSystem& system, const std::string& label) { return system.set_size(label, size); });
}

Result<double> Window::scale_factor() const {
    return on_main([](WindowSystem& system, const std::string& label) { return system.scale_factor(label); });
}

Result<void> Window::set_always_on_top(bool always_on_top) const {
    return on_main([always_on_top](WindowSystem& system, const std::string& label) {
        return system.set_always_on_top(label, always_on_top);
    });
}

Result<void> Window::set_skip_taskbar(bool skip) const {
    return on_main([skip](WindowSystem& system, const std::string& label) {
        return system.set_skip_taskbar(label, skip);
    });
}

Result<std::optional<Monitor>> Window::current_monitor() const {
    return on_main(
        [](WindowSystem& system, const std::string& label) { return system.current_monitor(label); });
}

Result<void> Window::evaluate_script(std::string script) const {
    return on_main([script = std::move(script)](WindowSystem& system, const std::string& label) {
        return system.evaluate_script(label, script);
    });
}

}  // namespace talvero::framework
