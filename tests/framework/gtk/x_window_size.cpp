#include "framework/gtk/x_window_size.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace talvero::framework::gtk {

namespace {

bool fixed_at(Display* display, ::Window window, int width, int height) {
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(display, window, &hints, &supplied)) return false;
    constexpr long both = PMinSize | PMaxSize;
    return (hints.flags & both) == both && hints.min_width == width && hints.max_width == width &&
           hints.min_height == height && hints.max_height == height;
}

}  // namespace

std::optional<XWindowSize> x_window_size(const std::string& title) {
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display) return std::nullopt;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display.get(), DefaultRootWindow(display.get()), &root, &parent, &children, &count))
        return std::nullopt;
    const std::unique_ptr<::Window, int (*)(void*)> owned_children(children, XFree);
    for (unsigned int index = 0; index < count; ++index) {
        char* name = nullptr;
        if (!XFetchName(display.get(), children[index], &name) || !name) continue;
        const std::unique_ptr<char, int (*)(void*)> owned_name(name, XFree);
        XWindowAttributes attributes;
        if (title != name || !XGetWindowAttributes(display.get(), children[index], &attributes)) continue;
        return XWindowSize{
            {static_cast<std::uint32_t>(attributes.width), static_cast<std::uint32_t>(attributes.height)},
            fixed_at(display.get(), children[index], attributes.width, attributes.height)};
    }
    return std::nullopt;
}

}  // namespace talvero::framework::gtk
