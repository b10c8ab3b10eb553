#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>

#include "framework/app_handle.hpp"

namespace talvero::capture {

// The overlay bar's window.
inline constexpr std::string_view overlay_window_label = "main";

// Once one of our windows is unmapped, the windows below it need a frame or two to repaint what it covered.
inline constexpr std::uint64_t repaint_wait_ms = 50;

// X11 cannot keep a window out of screenshots, so our own screenshots hide the overlay bar while they grab:
// hidden (when shown) for as long as this lives, shown again after. Screenshots take turns, so one cannot
// show the bar again while another still grabs.
class OverlayHidden {
public:
    explicit OverlayHidden(const framework::AppHandle& app);
    ~OverlayHidden();
    OverlayHidden(const OverlayHidden&) = delete;
    OverlayHidden& operator=(const OverlayHidden&) = delete;

private:
    std::unique_lock<std::mutex> turn_;
    std::optional<framework::Window> hidden_;
};

}  // namespace talvero::capture
