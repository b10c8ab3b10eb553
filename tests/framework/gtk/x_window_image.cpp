/*
 * Opens its own display connection, finds the window by title and copies its pixels from the
 * server into a plain vector. The result is empty when the connection, a mapped window or the
 * image cannot be had.
 */
#include "framework/gtk/x_window_image.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

#include "framework/gtk/x_top_level.hpp"

namespace talvero::framework::gtk {

std::optional<XWindowImage> x_window_image(const std::string& title) {
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display) return std::nullopt;
    const ::Window window = x_top_level(display.get(), title);
    XWindowAttributes attributes;
    // An unmapped window has to be turned away before the read: XGetImage on one raises a BadMatch
    // error.
    if (!window || !XGetWindowAttributes(display.get(), window, &attributes) ||
        attributes.map_state != IsViewable)
        return std::nullopt;
    // XDestroyImage is a macro: it has no address of its own.
    const auto destroy = [](XImage* image) { XDestroyImage(image); };
    const std::unique_ptr<XImage, decltype(destroy)> image(
        XGetImage(display.get(), window, 0, 0, static_cast<unsigned>(attributes.width),
                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap),
        destroy);
    if (!image) return std::nullopt;
    XWindowImage read{attributes.depth, attributes.width, attributes.height, {}};
    read.pixels.reserve(static_cast<std::size_t>(read.width * read.height));
    for (int y = 0; y < read.height; ++y) {
        // Rows run outside and columns inside to fit at(): with width 3, pixel (1, 2) is entry 2 *
        // 3 + 1 = 7.
        for (int x = 0; x < read.width; ++x)
            read.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image.get(), x, y)));
    }
    return read;
}

}  // namespace talvero::framework::gtk
