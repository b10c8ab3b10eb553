/*
 * Draws solid colours, images and windows over one Xlib connection and remembers the windows it
 * creates so that the destructor can remove them. Xlib buffers requests, so each drawing method
 * ends with XSync, which waits until the server has handled them; a capture over another
 * connection then sees the result. The drawing methods need an open display, and only the
 * destructor copes with a missing one.
 */
#include "capture/x_painter.hpp"

#include <X11/Xutil.h>

#include <bit>

namespace talvero::capture::testing {

// A null name makes Xlib use the DISPLAY environment variable.
XPainter::XPainter(const std::string& display_name)
    : display_(XOpenDisplay(display_name.empty() ? nullptr : display_name.c_str())) {}

XPainter::~XPainter() {
    if (!display_) {
        return;
    }
    // The connection is still open here; display_ closes it after this body has run.
    for (const Window window : windows_) {
        XDestroyWindow(display_.get(), window);
    }
    XSync(display_.get(), False);
}

// XColor channels have 16 bits. Multiplying by 0x101 repeats the byte, so 0x66 becomes 0x6666 and
// 0xff the full 0xffff. The server answers with the pixel value for the colour in the default
// colormap.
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
    // Setting the background changes nothing on the screen until the window is cleared.
    XSetWindowBackground(display, root, pixel(rgb));
    XClearWindow(display, root);
    XSync(display, False);
}

void XPainter::paint_root_image(const MonitorInfo& image) {
    Display* display = display_.get();
    const int screen = DefaultScreen(display);
    // The image is created without data so that Xlib works out bytes_per_line for this visual, and
    // the buffer is then sized from it.
    XImage* server_image =
        XCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap, 0,
                     nullptr, image.width, image.height, 32, 0);
    std::vector<char> data(static_cast<std::size_t>(server_image->bytes_per_line) * image.height);
    server_image->data = data.data();
    // The lowest set bit of a mask is its channel's shift: 0xff0000 gives 16. The colour bytes go
    // in unscaled, which suits channels eight bits wide.
    const auto shift = [](unsigned long mask) { return std::countr_zero(mask); };
    for (std::uint32_t y = 0; y < image.height; ++y) {
        for (std::uint32_t x = 0; x < image.width; ++x) {
            const std::uint8_t* rgba = image.rgba.data() + y * image.row_bytes() + x * 4;
            XPutPixel(server_image, static_cast<int>(x), static_cast<int>(y),
                      (static_cast<unsigned long>(rgba[0]) << shift(server_image->red_mask)) |
                          (static_cast<unsigned long>(rgba[1]) << shift(server_image->green_mask)) |
                          (static_cast<unsigned long>(rgba[2]) << shift(server_image->blue_mask)));
        }
    }
    const GC gc = DefaultGC(display, screen);
    XPutImage(display, DefaultRootWindow(display), gc, server_image, 0, 0, 0, 0, image.width, image.height);
    XSync(display, False);
    // XDestroyImage would free the data, but the vector owns it.
    server_image->data = nullptr;
    XDestroyImage(server_image);
}

Window XPainter::add_window(int x, int y, unsigned width, unsigned height, std::uint32_t rgb) {
    Display* display = display_.get();
    XSetWindowAttributes attributes{};
    attributes.background_pixel = pixel(rgb);
    attributes.override_redirect = True;
    // With a border width of 0, the colour starts exactly at x, y.
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), x, y, width, height, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect, &attributes);
    // Raising puts a new window above the ones added before it.
    XMapRaised(display, window);
    XSync(display, False);
    windows_.push_back(window);
    return window;
}

void XPainter::move_window(Window window, int x, int y) {
    XMoveWindow(display_.get(), window, x, y);
    XSync(display_.get(), False);
}

}  // namespace talvero::capture::testing
