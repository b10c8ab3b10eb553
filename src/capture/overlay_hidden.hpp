#pragma once

#include <cstdint>
#include <optional>

#include "framework/app_handle.hpp"

namespace talvero::capture {

// Once one of our windows is unmapped, the windows below it need a frame or two to repaint what it covered.
inline constexpr std::uint64_t repaint_wait_ms = 50;

// X11 cannot keep a window out of screenshots, so our own screenshots hide the overlay bar while they grab:
// hidden (when shown) for as long as this lives, shown again after.
class OverlayHidden {
public:
    explicit OverlayHidden(const framework::AppHandle& app);
    ~OverlayHidden();
    OverlayHidden(const OverlayHidden&) = delete;
    OverlayHidden& operator=(const OverlayHidden&) = delete;

private:
    std::optional<framework::Window> hidden_;
};

}  // namespace talvero::capture
