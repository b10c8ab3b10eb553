/*
 * Picks the monitor that a window belongs to. The window's rectangle is first reduced to edges and
 * a centre in signed 32-bit range; those edges are then compared with each monitor by overlap, and
 * the centre serves only when nothing overlaps. The arithmetic is done in wider types so that
 * extreme coordinates cannot overflow.
 */
#include "capture/monitor_choice.hpp"

#include <algorithm>
#include <limits>

namespace talvero::capture {

namespace {

constexpr std::int64_t int32_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t int32_min = std::numeric_limits<std::int32_t>::min();

std::int32_t saturating_add(std::int32_t base, std::int64_t offset) {
    return static_cast<std::int32_t>(std::clamp(std::int64_t{base} + offset, int32_min, int32_max));
}

std::int64_t capped_size(std::uint32_t size) { return std::min<std::int64_t>(size, int32_max); }

// One axis of an overlap, below 2^32, so the product of two fits in 64 unsigned bits.
std::uint64_t overlap_length(std::int64_t start, std::int64_t end, std::int64_t monitor_start,
                             std::uint32_t monitor_size) {
    // Summed in 64 bits, since a monitor's start plus its size can exceed the 32-bit range. An
    // area from 100 to 900 against a monitor from 0 to 500 overlaps by 400; merely touching edges
    // give 0.
    const std::int64_t monitor_end = monitor_start + monitor_size;
    return static_cast<std::uint64_t>(
        std::max<std::int64_t>(0, std::min(end, monitor_end) - std::max(start, monitor_start)));
}

// Up to 2^64 per axis, so the sum of squares needs more than 64 bits.
unsigned __int128 squared_centre_distance(const ReferenceArea& area, const ScreenRect& monitor) {
    const std::int64_t dx = std::int64_t{area.centre_x} - (monitor.x + std::int64_t{monitor.width / 2});
    const std::int64_t dy = std::int64_t{area.centre_y} - (monitor.y + std::int64_t{monitor.height / 2});
    const auto square = [](std::int64_t d) {
        const auto magnitude = static_cast<unsigned __int128>(d < 0 ? -d : d);
        return magnitude * magnitude;
    };
    return square(dx) + square(dy);
}

}  // namespace

ReferenceArea reference_area(const std::optional<ScreenRect>& rect) {
    // The all-zero area has no extent and so overlaps nothing, which makes choose_monitor pick the
    // monitor centred nearest to 0,0.
    if (!rect) {
        return {};
    }
    const std::int64_t width = capped_size(rect->width);
    const std::int64_t height = capped_size(rect->height);
    // With x 2,000,000,000 and width 200,000,000, right saturates at 2,147,483,647 while centre_x
    // still fits at 2,100,000,000.
    return ReferenceArea{
        .left = rect->x,
        .top = rect->y,
        .right = saturating_add(rect->x, width),
        .bottom = saturating_add(rect->y, height),
        .centre_x = saturating_add(rect->x, width / 2),
        .centre_y = saturating_add(rect->y, height / 2),
    };
}

std::optional<std::size_t> choose_monitor(const ReferenceArea& area, std::span<const ScreenRect> monitors) {
    std::optional<std::size_t> best_overlap;
    std::uint64_t best_area = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const ScreenRect& monitor = monitors[i];
        const std::uint64_t overlap = overlap_length(area.left, area.right, monitor.x, monitor.width) *
                                      overlap_length(area.top, area.bottom, monitor.y, monitor.height);
        // Starting from 0 with a strict comparison leaves best_overlap empty when no monitor
        // overlaps, which is what leads to the distance search below.
        if (overlap > best_area) {
            best_area = overlap;
            best_overlap = i;
        }
    }
    if (best_overlap) {
        return best_overlap;
    }

    std::optional<std::size_t> nearest;
    unsigned __int128 nearest_distance = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const unsigned __int128 distance = squared_centre_distance(area, monitors[i]);
        // The empty optional lets the first monitor in unconditionally; nearest_distance means
        // nothing until then.
        if (!nearest || distance < nearest_distance) {
            nearest_distance = distance;
            nearest = i;
        }
    }
    return nearest;
}

}  // namespace talvero::capture
