#include "capture/x_painter.hpp"

#include <X11/Xutil.h>

namespace talvero::capture::testing {

XPainter::XPainter(const std::string& display_name)
    : display_(XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str())) {}

unsigned long XPainter::pixel(std::uint32_t rgb) const {
    XColor colour{};
    colour.red = static_cast<unsigned short>(((rgb >> 16) & 0xff) * 0x101);
    colour.green = static_cast<unsigned short>(((rgb >> 8) & 0xff) * 0x101);
    colour.blue = static_cast<unsigned short>((rgb & 0xff) * 0x101);
    XAllocColor(display_.get(), DefaultColormap(display_.get(), DefaultScreen(display_.get())), &colour);
    return colour.pixel;
}

void XPainter::paint_root(std::uint32_t rgb) {
    Display* display = display_.get();
    const Window root = DefaultRootWindow(display);
    XSetWindowBackground(display, root, pixel(rgb));
    XClearWindow(display, root);
    XSync(display, False);
}

Window XPainter::add_window(int x, int y, unsigned width, unsigned height, std::uint32_t rgb) {
    Display* display = display_.get();
    XSetWindowAttributes attributes{};
    attributes.background_pixel = pixel(rgb);
    attributes.override_redirect = True;
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), x, y, width, height, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect, &attributes);
    XMapRaised(display, window);
    XSync(display, False);
    return window;
}

void XPainter::move_window(Window window, int x, int y) {
    XMoveWindow(display_.get(), window, x, y);
    XSync(display_.get(), False);
}

}  // namespace talvero::capture::testing
