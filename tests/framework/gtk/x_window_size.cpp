/*
 * Finds a window by title over its own connection and reports its size in pixels, together with
 * whether its size hints pin it to exactly that size.
 */
#include "framework/gtk/x_window_size.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

#include "framework/gtk/x_top_level.hpp"

namespace talvero::framework::gtk {

namespace {

// The limits are compared with the current size, so hints of 300 by 200 for both count as fixed
// only while the window measures 300 by 200.
bool fixed_at(Display* display, ::Window window, int width, int height) {
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(display, window, &hints, &supplied)) return false;
    // A window that states only a minimum is not fixed: the limit fields carry meaning only when
    // their flag is set.
    constexpr long both = PMinSize | PMaxSize;
    return (hints.flags & both) == both && hints.min_width == width && hints.max_width == width &&
           hints.min_height == height && hints.max_height == height;
}

}  // namespace

std::optional<XWindowSize> x_window_size(const std::string& title) {
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display) return std::nullopt;
    const ::Window window = x_top_level(display.get(), title);
    XWindowAttributes attributes;
    if (!window || !XGetWindowAttributes(display.get(), window, &attributes)) return std::nullopt;
    return XWindowSize{
        {static_cast<std::uint32_t>(attributes.width), static_cast<std::uint32_t>(attributes.height)},
        fixed_at(display.get(), window, attributes.width, attributes.height)};
}

}  // namespace talvero::framework::gtk
