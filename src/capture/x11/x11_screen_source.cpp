/*
 * Lists the monitors of an X display and captures one of them as RGBA pixels. monitors() and
 * capture() hold the lock for their whole run and get the display from connection(), which opens
 * it once and keeps it with its root window, visual and segments; the private helpers rely on that
 * lock being held. A capture goes through a kept shared-memory segment if one can be had,
 * otherwise through XGetImage. Both routes work out the pixel layout from the image itself and end
 * in the same conversion.
 */
#include "capture/x11/x11_screen_source.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>

#include "capture/x11/shm_image.hpp"
#include "capture/x11/x_error_trap.hpp"
#include "capture/x11/x_pixel_layout.hpp"

namespace talvero::capture::x11 {

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// XDestroyImage frees the pixel buffer along with the structure, so pixels have to be converted
// before the owning pointer goes out of scope.
struct ImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

struct XFreer {
    void operator()(void* data) const { XFree(data); }
};

struct MonitorsFreer {
    void operator()(XRRMonitorInfo* monitors) const { XRRFreeMonitors(monitors); }
};

bool has_monitor_list(Display* display) {
    // Asked through the core protocol first: libXrandr keeps a record it never frees for a display that
    // lacks the extension.
    int opcode = 0;
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    return XQueryExtension(display, "RANDR", &opcode, &event_base, &error_base) &&
           XRRQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 5));
}

// XGetAtomName returns null when the request fails, which becomes an empty name here; otherwise
// the string is Xlib's and goes back through XFree.
std::string atom_name(Display* display, Atom atom) {
    const std::unique_ptr<char, XFreer> name(XGetAtomName(display, atom));
    return name ? std::string(name.get()) : std::string();
}

Result<PixelLayout> layout_of(const XImage& image) {
    return pixel_layout(ImageFormat{.depth = image.depth,
                                    .bits_per_pixel = image.bits_per_pixel,
                                    .least_significant_byte_first = image.byte_order == LSBFirst,
                                    .red_mask = image.red_mask,
                                    .green_mask = image.green_mask,
                                    .blue_mask = image.blue_mask});
}

// The row step is the image's own bytes_per_line, not a figure worked out from the width, so
// padded rows are described correctly.
MonitorInfo convert(const XImage& image, PixelLayout layout) {
    return convert_to_rgba(
        reinterpret_cast<const std::uint8_t*>(image.data), static_cast<std::size_t>(image.bytes_per_line),
        static_cast<std::uint32_t>(image.width), static_cast<std::uint32_t>(image.height), layout);
}

}  // namespace

struct X11ScreenSource::Connection {
    std::unique_ptr<Display, DisplayCloser> display;
    Window root = 0;
    Visual* visual = nullptr;
    int depth = 0;
    // Starts as the answer of XShmQueryExtension and drops to false at the first segment that
    // cannot be created; nothing raises it again for this connection.
    bool shm_usable = false;
    // One kept segment per monitor name: attaching a fresh one costs more than the grab itself. Declared
    // after the display, so they are detached before it closes.
    std::map<std::string, std::unique_ptr<ShmImage>> segments;
};

X11ScreenSource::X11ScreenSource(std::string display_name) : display_name_(std::move(display_name)) {}

X11ScreenSource::~X11ScreenSource() = default;

// Takes no lock itself, so callers must already hold mutex_. The pointer it returns stays owned by
// connection_.
Result<X11ScreenSource::Connection*> X11ScreenSource::connection() {
    if (connection_) {
        return connection_.get();
    }
    auto opened = std::make_unique<Connection>();
    opened->display.reset(XOpenDisplay(display_name_.empty() ? nullptr : display_name_.c_str()));
    if (!opened->display) {
        // With no name given, XDisplayName(nullptr) yields the name XOpenDisplay tried, so the
        // error shows the value of $DISPLAY.
        const char* shown = display_name_.empty() ? XDisplayName(nullptr) : display_name_.c_str();
        return error(std::string("cannot open X display \"") + shown + "\"");
    }
    Display* display = opened->display.get();
    const int screen = DefaultScreen(display);
    opened->root = RootWindow(display, screen);
    opened->visual = DefaultVisual(display, screen);
    opened->depth = DefaultDepth(display, screen);
    opened->shm_usable = XShmQueryExtension(display);
    // Stored only once complete: a failed open leaves connection_ null and the next call tries
    // again.
    connection_ = std::move(opened);
    return connection_.get();
}

Result<std::vector<ScreenMonitor>> X11ScreenSource::monitors() {
    std::lock_guard lock(mutex_);
    auto opened = connection();
    if (!opened) {
        return error(opened.error());
    }
    Connection& connection = **opened;
    Display* display = connection.display.get();
    std::vector<ScreenMonitor> found;

    // X11 has no per-monitor scale: its coordinates are device pixels and scaling is a toolkit setting.
    if (!has_monitor_list(display)) {
        // Without a monitor list the whole root window is reported as one primary monitor. Its
        // size is asked from the server on each call, so a resize since connecting is seen.
        XWindowAttributes root{};
        XGetWindowAttributes(display, connection.root, &root);
        found.push_back(ScreenMonitor{
            .name = "screen",
            .rect = {0, 0, static_cast<std::uint32_t>(root.width), static_cast<std::uint32_t>(root.height)},
            .scale_factor = 1.0,
            .primary = true});
        return found;
    }

    // Lives to the end of the function, so it also covers the atom_name requests in the loop: an
    // error there gives an empty name instead of ending the process.
    XErrorTrap trap(display);
    int count = 0;
    const std::unique_ptr<XRRMonitorInfo, MonitorsFreer> listed(
        XRRGetMonitors(display, connection.root, True, &count));
    if (auto failure = trap.sync_and_take_error()) {
        return error("XRRGetMonitors failed: " + *failure);
    }
    // A null list without a protocol error skips the loop and gives an empty vector, not an error.
    for (int i = 0; listed && i < count; ++i) {
        const XRRMonitorInfo& monitor = listed.get()[i];
        found.push_back(
            ScreenMonitor{.name = atom_name(display, monitor.name),
                          .rect = {monitor.x, monitor.y, static_cast<std::uint32_t>(monitor.width),
                                   static_cast<std::uint32_t>(monitor.height)},
                          .scale_factor = 1.0,
                          .primary = monitor.primary != False});
    }
    return found;
}

// Falls back to GetImage only when no segment can be had. Once there is one, an unsupported layout
// or a failed grab is returned as the error.
Result<MonitorInfo> X11ScreenSource::capture(const ScreenMonitor& monitor) {
    std::lock_guard lock(mutex_);
    auto opened = connection();
    if (!opened) {
        return error(opened.error());
    }
    Connection& connection = **opened;
    if (connection.shm_usable) {
        auto segment = kept_segment(connection, monitor);
        if (segment) {
            return capture_with_shm(connection, **segment, monitor);
        }
        // Shared memory is refused to remote clients and some sandboxes; such servers still answer GetImage.
        connection.shm_usable = false;
        // Drops the segments of the other monitors too, since with the flag down no later capture
        // would use them.
        connection.segments.clear();
    }
    return capture_with_get_image(connection, monitor);
}

// Reuses the segment under the monitor's name while its size still matches: after a switch from
// 1920x1080 to 2560x1440 the comparison fails and a new one is made. The position plays no part,
// as it is passed with each grab.
Result<ShmImage*> X11ScreenSource::kept_segment(Connection& connection, const ScreenMonitor& monitor) {
    auto& segment = connection.segments[monitor.name];
    if (segment && segment->image()->width == static_cast<int>(monitor.rect.width) &&
        segment->image()->height == static_cast<int>(monitor.rect.height)) {
        return segment.get();
    }
    // The old segment goes first, so two are not held for one monitor. If creation then fails, the
    // map entry stays null and is treated like a new name.
    segment.reset();
    auto created = ShmImage::create(connection.display.get(), connection.visual, connection.depth,
                                    monitor.rect.width, monitor.rect.height);
    if (!created) {
        return error(created.error());
    }
    segment = std::move(created.value());
    return segment.get();
}

Result<MonitorInfo> X11ScreenSource::capture_with_shm(Connection& connection, ShmImage& segment,
                                                      const ScreenMonitor& monitor) {
    // Checked before the grab, so an unsupported format costs no copy in the server.
    auto layout = layout_of(*segment.image());
    if (!layout) {
        return error(layout.error());
    }
    auto grabbed = segment.grab(connection.root, monitor.rect.x, monitor.rect.y);
    if (!grabbed) {
        return error(grabbed.error());
    }
    // The next grab overwrites this image, so the conversion has to finish while capture() still
    // holds the lock.
    return convert(*segment.image(), *layout);
}

Result<MonitorInfo> X11ScreenSource::capture_with_get_image(Connection& connection,
                                                            const ScreenMonitor& monitor) {
    Display* display = connection.display.get();
    XErrorTrap trap(display);
    const std::unique_ptr<XImage, ImageDestroyer> image(XGetImage(display, connection.root, monitor.rect.x,
                                                                  monitor.rect.y, monitor.rect.width,
                                                                  monitor.rect.height, AllPlanes, ZPixmap));
    // The image alone decides success and the trapped error only supplies the reason, such as
    // BadMatch for a rectangle reaching outside the root window. It may be absent, and then the
    // message has no suffix.
    const auto failure = trap.sync_and_take_error();
    if (!image) {
        return error("XGetImage failed" + (failure ? ": " + *failure : std::string()));
    }
    auto layout = layout_of(*image);
    if (!layout) {
        return error(layout.error());
    }
    return convert(*image, *layout);
}

}  // namespace talvero::capture::x11
