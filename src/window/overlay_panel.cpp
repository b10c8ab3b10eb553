#include "window/overlay_panel.hpp"

#include <memory>
#include <optional>

#include "plugins/panel/panel_registry.hpp"
#include "window/my_panel_delegate.hpp"
#include "window/overlay_window.hpp"

namespace talvero::window {
namespace {

// Above floating windows (level 4), a panel that takes the focus without activating the application (style
// mask 128), on every workspace and beside full-screen windows (collection behaviour 257).
constexpr plugins::panel::PanelSettings kOverlayPanel{4, 128, 257};

Error not_a_panel(const std::string& cause) {
    return error("Failed to turn the overlay into a panel: " + cause);
}

}  // namespace

Result<void> init(const framework::AppHandle& app) {
    auto& panels = app.state<plugins::panel::PanelRegistry>();
    if (auto converted = panels.to_panel(app, kOverlayLabel, kOverlayPanel); !converted)
        return not_a_panel(converted.error());
    const std::optional<framework::Window> overlay = app.window(kOverlayLabel);
    if (!overlay) return not_a_panel("Window main not found");
    if (auto styled = overlay->make_panel(); !styled) return not_a_panel(styled.error());

    // The delegate lives as long as the panel: the focus handler owns it.
    auto delegate = std::make_shared<MyPanelDelegate>();
    delegate->set_listener(panel_listener(app.context().product_name));
    auto installed = overlay->on_focus_changed([delegate](bool focused) {
        if (focused) {
            delegate->window_did_become_key();
        } else {
            delegate->window_did_resign_key();
        }
    });
    if (!installed) return error("Failed to set the overlay panel's delegate: " + installed.error());
    return {};
}

Result<void> show_panel(const framework::AppHandle& app) {
    const auto panel = app.state<plugins::panel::PanelRegistry>().get(kOverlayLabel);
    if (!panel) return error("Panel main not found");
    return panel->show();
}

}  // namespace talvero::window
