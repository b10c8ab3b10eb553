/*
 * Hides the overlay bar for the lifetime of an object, holding a process-wide lock throughout.
 */
#include "capture/overlay_hidden.hpp"

#include <chrono>
#include <thread>

namespace talvero::capture {

namespace {

std::mutex& screenshot_turn() {
    static std::mutex turn;
    return turn;
}

}  // namespace

OverlayHidden::OverlayHidden(const framework::AppHandle& app) : turn_(screenshot_turn()) {
    auto overlay = app.window(overlay_window_label);
    if (!overlay) {
        return;
    }
    const auto visible = overlay->is_visible();
    // An already hidden bar leaves hidden_ empty, so the destructor will not show it.
    if (!visible.ok() || !*visible || !overlay->hide().ok()) {
        return;
    }
    hidden_ = std::move(overlay);
    std::this_thread::sleep_for(std::chrono::milliseconds(repaint_wait_ms));
}

// This body runs before turn_ unlocks, so show() precedes the next screenshot's visibility check.
OverlayHidden::~OverlayHidden() {
    if (hidden_) {
        (void)hidden_->show();
    }
}

}  // namespace talvero::capture
