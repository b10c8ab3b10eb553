/*
 * Routes X errors through one process-wide handler, which keeps the first error code for the
 * display trapped on the current thread and passes other displays' errors on. Requests are
 * buffered, so sync_and_take_error() has to run before the trap is destroyed, or late errors miss
 * it.
 */
#include "capture/x11/x_error_trap.hpp"

#include <mutex>

namespace talvero::capture::x11 {

namespace {

// Xlib delivers an error on the thread that reads the reply, which is the one holding the trap.
thread_local Display* trapped_display = nullptr;
thread_local int trapped_error_code = 0;

XErrorHandler previous_handler = nullptr;

int record_error(Display* display, XErrorEvent* event) {
    if (display == trapped_display) {
        // Later errors are often consequences of the first, so only the first is kept.
        if (trapped_error_code == 0) {
            trapped_error_code = event->error_code;
        }
        return 0;
    }
    return previous_handler != nullptr ? previous_handler(display, event) : 0;
}

void install_handler_once() {
    static std::once_flag installed;
    // Installed once and left in place; a second installation would make record_error its own
    // previous handler and recurse.
    std::call_once(installed, [] { previous_handler = XSetErrorHandler(record_error); });
}

}  // namespace

XErrorTrap::XErrorTrap(Display* display) : display_(display) {
    install_handler_once();
    trapped_display = display;
    trapped_error_code = 0;
}

XErrorTrap::~XErrorTrap() {
    trapped_display = nullptr;
    trapped_error_code = 0;
}

std::optional<std::string> XErrorTrap::sync_and_take_error() {
    XSync(display_, False);
    const int code = trapped_error_code;
    // Reset so that the same trap can check a further batch of requests.
    trapped_error_code = 0;
    if (code == 0) {
        return std::nullopt;
    }
    char text[256] = {};
    XGetErrorText(display_, code, text, sizeof text);
    return std::string(text);
}

}  // namespace talvero::capture::x11
