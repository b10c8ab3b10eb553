#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "framework/app_handle.hpp"

// The overlay bar's window: its placement at start-up and the commands that show, move and resize it.
// Failures carry a fixed context and the window system's own text.
namespace talvero::window {

inline constexpr std::string_view kOverlayLabel = "main";
// The name the overlay is also found by when no window is labelled main.
inline constexpr std::string_view kOverlayAlternateLabel = "Talvero";
// The overlay's width at every height, in logical pixels.
inline constexpr double kOverlayWidth = 600;

// Places the overlay (main, else Talvero, else the first window; "No window found" without any) centred
// near the top of its monitor (see overlay_geometry.hpp), then hides it. Without any monitor it is only
// hidden. Fails with the window system's error of the first step that fails; earlier steps stay done.
Result<void> setup_main_window(const framework::AppHandle& app);

// Shows and focuses main (else Talvero); succeeds doing nothing when neither exists.
Result<void> open_overlay(const framework::AppHandle& app);

// Moves main by `step` physical pixels in `direction` ("up", "down", "left", "right"). The direction is
// judged only after the position was read, so a missing window or an unreadable position is reported first.
Result<void> move_window(const framework::AppHandle& app, const std::string& direction, std::int32_t step);

// Resizes the calling window, whichever it is, to kOverlayWidth x `height` logical pixels.
Result<void> set_window_height(const framework::AppHandle& app, std::string_view calling_window,
                               std::uint32_t height);

// Keeps main above other windows, or lets it go back among them.
Result<void> set_always_on_top(const framework::AppHandle& app, bool enabled);

}  // namespace talvero::window
