#include "window/overlay_panel.hpp"

#include <memory>
#include <optional>

#include "window/my_panel_delegate.hpp"
#include "window/overlay_window.hpp"

namespace talvero::window {

Result<void> init(const framework::AppHandle& app) {
    const std::optional<framework::Window> overlay = app.window(kOverlayLabel);
    if (!overlay) return error("Failed to turn the overlay into a panel: Window main not found");
    if (auto converted = overlay->make_panel(); !converted)
        return error("Failed to turn the overlay into a panel: " + converted.error());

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

}  // namespace talvero::window
