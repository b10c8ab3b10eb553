#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "capture/monitor_info.hpp"

namespace talvero::capture::testing {

// Paints known colours on an X display from a connection of its own: the root background and solid
// windows that no window manager moves. Every call has reached the screen when it returns.
class XPainter {
public:
    explicit XPainter(const std::string& display_name = {});
    // Its windows are gone from the screen when it returns.
    ~XPainter();
    XPainter(const XPainter&) = delete;
    XPainter& operator=(const XPainter&) = delete;

    bool connected() const { return display_ != nullptr; }
    void paint_root(std::uint32_t rgb);
    // Draws the image onto the root window with its top-left corner at the screen's.
    void paint_root_image(const MonitorInfo& image);
    Window add_window(int x, int y, unsigned width, unsigned height, std::uint32_t rgb);
    void move_window(Window window, int x, int y);

private:
    struct Closer {
        void operator()(Display* display) const { XCloseDisplay(display); }
    };
    unsigned long pixel(std::uint32_t rgb) const;

    std::unique_ptr<Display, Closer> display_;
    std::vector<Window> windows_;
};

}  // namespace talvero::capture::testing
