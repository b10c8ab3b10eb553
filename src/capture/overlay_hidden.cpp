#include "capture/overlay_hidden.hpp"

#include <chrono>
#include <thread>

namespace talvero::capture {

namespace {

constexpr const char* overlay_label = "main";

}  // namespace

OverlayHidden::OverlayHidden(const framework::AppHandle& app) {
    auto overlay = app.window(overlay_label);
    if (!overlay) {
        return;
    }
    const auto visible = overlay->is_visible();
    if (!visible.ok() || !*visible || !overlay->hide().ok()) {
        return;
    }
    hidden_ = std::move(overlay);
    std::this_thread::sleep_for(std::chrono::milliseconds(repaint_wait_ms));
}

OverlayHidden::~OverlayHidden() {
    if (hidden_) {
        (void)hidden_->show();
    }
}

}  // namespace talvero::capture
