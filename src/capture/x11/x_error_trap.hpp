#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

namespace talvero::capture::x11 {

// Collects the X protocol errors of one connection on this thread while it lives, instead of letting Xlib's
// default handler end the process. Errors of other connections (the toolkit's) still reach the handler that
// was installed before.
class XErrorTrap {
public:
    explicit XErrorTrap(Display* display);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Waits for the server to have handled every request sent so far; the text of the first error, if any.
    std::optional<std::string> sync_and_take_error();

private:
    Display* display_;
};

}  // namespace talvero::capture::x11
