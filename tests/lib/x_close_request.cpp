/*
 * Finds a window by its title over a short-lived X connection and posts it a close request,
 * leaving the closing to the program that owns it.
 */
#include "lib/x_close_request.hpp"

#include <X11/Xlib.h>

#include <memory>

#include "framework/gtk/x_top_level.hpp"

namespace talvero::lib {

bool request_close_of_window_on_screen(const std::string& title) {
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display) return false;
    const ::Window window = framework::gtk::x_top_level(display.get(), title);
    XWindowAttributes attributes{};
    // A window that exists but is unmapped, or has an unmapped ancestor, is not viewable and
    // counts as absent.
    if (window == 0 || !XGetWindowAttributes(display.get(), window, &attributes) ||
        attributes.map_state != IsViewable) {
        return false;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display.get(), window, False, NoEventMask, &event);
    XFlush(display.get());
    // True means the request was sent, not that the window has closed.
    return true;
}

}  // namespace talvero::lib
