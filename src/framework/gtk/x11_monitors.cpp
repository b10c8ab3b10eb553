/*
 * Copies XRandR's monitor list into Monitor values and, separately, picks from such a list the one
 * a rectangle covers most. The second step makes no X calls and works on whatever list it is
 * given. Each monitor gets the caller's scale factor, since nothing here works out one per
 * monitor.
 */
#include "framework/gtk/x11_monitors.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace talvero::framework::gtk {
namespace {

// Xlib allocates the names XGetAtomName returns, so they go back through XFree rather than delete
// or free.
struct XFreeDeleter {
    void operator()(void* data) const { XFree(data); }
};

}  // namespace

Result<std::vector<Monitor>> x11_monitors(Display* display, double scale_factor) {
    int count = 0;
    // True asks for active monitors only. The array is one allocation, freed as a whole when this
    // function is left by any path.
    const std::unique_ptr<XRRMonitorInfo, decltype(&XRRFreeMonitors)> infos(
        XRRGetMonitors(display, DefaultRootWindow(display), True, &count), &XRRFreeMonitors);
    if (!infos) return error("XRandR lists no monitors");
    std::vector<Monitor> monitors;
    for (int i = 0; i < count; ++i) {
        const auto& info = infos.get()[i];
        // A monitor without a name atom, or whose name cannot be fetched, is still listed, with an
        // empty name.
        const std::unique_ptr<char, XFreeDeleter> name(info.name != None ? XGetAtomName(display, info.name)
                                                                         : nullptr);
        monitors.push_back({name ? name.get() : "",
                            {info.x, info.y},
                            {static_cast<std::uint32_t>(info.width), static_cast<std::uint32_t>(info.height)},
                            scale_factor,
                            info.primary != 0});
    }
    return monitors;
}

std::optional<Monitor> monitor_holding(const std::vector<Monitor>& monitors, PhysicalPosition position,
                                       PhysicalSize size) {
    const auto overlap = [&](const Monitor& monitor) {
        // Length two intervals share, or zero when they are apart. A window from 1800 to 2200
        // shares 120 with a monitor from 0 to 1920 and 280 with one from 1920 to 3840, so at equal
        // heights the second wins. The 64-bit arithmetic leaves room for the sums.
        const auto span = [](std::int64_t start, std::int64_t length, std::int64_t other_start,
                             std::int64_t other_length) {
            return std::max<std::int64_t>(
                0, std::min(start + length, other_start + other_length) - std::max(start, other_start));
        };
        return span(position.x, size.width, monitor.position.x, monitor.size.width) *
               span(position.y, size.height, monitor.position.y, monitor.size.height);
    };
    std::optional<Monitor> best;
    std::int64_t best_overlap = 0;
    for (const auto& monitor : monitors) {
        // The comparison is strict: on a tie the earlier monitor stays, and an area of zero is
        // never chosen.
        if (const auto area = overlap(monitor); area > best_overlap) {
            best = monitor;
            best_overlap = area;
        }
    }
    return best;
}

}  // namespace talvero::framework::gtk
