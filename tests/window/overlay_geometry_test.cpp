/*
 * Checks the overlay's placement arithmetic on plain values, without an app or windows: which
 * monitor is chosen, where the window starts on it, and where one step moves it. Sizes and
 * positions are physical pixels, so no case expects a scale factor to be applied.
 */
#include "window/overlay_geometry.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace talvero::window {
namespace {

using framework::Monitor;
using framework::PhysicalPosition;
using framework::PhysicalSize;

// Height and scale are fixed because the rows using this helper vary only origin, width and the
// primary flag. Even the 2x row keeps 1.0, since its widths are already physical.
Monitor monitor(std::string name, std::int32_t x, std::int32_t y, std::uint32_t width, bool primary = false) {
    return Monitor{std::move(name), {x, y}, {width, 1080}, 1.0, primary};
}

TEST(OverlayMonitor, PrimaryElseTheOneAtTheOriginElseTheFirst) {
    struct Case {
        const char* what;
        std::vector<Monitor> monitors;
        std::optional<std::string> chosen;
    };
    // In the first two rows the expected monitor comes second, so simply taking the first one
    // would fail.
    const Case cases[] = {
        {"the flagged primary wins over the origin",
         {monitor("left", 0, 0, 1920), monitor("right", 1920, 0, 1920, true)},
         "right"},
        {"no primary: the one at the origin",
         {monitor("right", 1920, 0, 1920), monitor("left", 0, 0, 1920)},
         "left"},
        {"no primary, none at the origin: the first",
         {monitor("a", 100, 0, 800), monitor("b", 900, 0, 800)},
         "a"},
        {"no monitor at all", {}, std::nullopt},
    };
    for (const auto& [what, monitors, chosen] : cases) {
        const auto found = overlay_monitor(monitors);
        EXPECT_EQ(found ? std::optional(found->name) : std::nullopt, chosen) << what;
    }
}

TEST(OverlayPosition, CentredOnTheMonitorAndBelowItsTopWithItsOriginAdded) {
    struct Case {
        const char* what;
        Monitor monitor;
        std::uint32_t window_width;
        PhysicalPosition expected;
    };
    // x is the monitor's x plus half the width difference, y its top plus 54: 1920 + (1920 - 600)
    // / 2 = 2580. The difference has to be signed: 800 - 1200 = -400 gives -200, where unsigned
    // arithmetic would wrap. Division truncates, so 1000 - 1001 = -1 gives 0.
    const Case cases[] = {
        {"a 2x screen: 600 logical are 1200 physical", monitor("m", 0, 0, 2880), 1200, {840, 54}},
        {"1920 wide", monitor("m", 0, 0, 1920), 600, {660, 54}},
        {"the right-hand monitor of two", monitor("m", 1920, 0, 1920), 600, {2580, 54}},
        {"a monitor below and left of the origin",
         Monitor{"m", {-1280, 200}, {1280, 1024}, 1.0, true},
         600,
         {-1280 + 340, 254}},
        {"wider than the monitor starts left of it", monitor("m", 0, 0, 800), 1200, {-200, 54}},
        {"an odd difference halves toward zero, also below zero", monitor("m", 0, 0, 1000), 1001, {0, 54}},
        {"an odd positive difference", monitor("m", 0, 0, 1001), 600, {200, 54}},
    };
    for (const auto& [what, screen, width, expected] : cases) {
        EXPECT_EQ(overlay_position(screen, PhysicalSize{width, 54}), expected) << what;
    }
}

TEST(SteppedPosition, EachDirectionMovesOneAxisAndOnlyExactNamesAreDirections) {
    const PhysicalPosition from{100, 200};
    struct Case {
        std::string direction;
        std::int32_t step;
        std::optional<PhysicalPosition> expected;
    };
    // A negative step reverses the direction: left by -12 is 100 + 12 = 112. Other case, a leading
    // blank or extra letters give no position at all rather than an unmoved one.
    const Case cases[] = {
        {"up", 12, PhysicalPosition{100, 188}},
        {"down", 12, PhysicalPosition{100, 212}},
        {"left", 12, PhysicalPosition{88, 200}},
        {"right", 12, PhysicalPosition{112, 200}},
        {"left", -12, PhysicalPosition{112, 200}},
        {"up", 0, PhysicalPosition{100, 200}},
        {"Left", 12, std::nullopt},
        {"UP", 12, std::nullopt},
        {" up", 12, std::nullopt},
        {"", 12, std::nullopt},
        {"upwards", 12, std::nullopt},
    };
    for (const auto& [direction, step, expected] : cases) {
        EXPECT_EQ(stepped_position(from, direction, step), expected) << direction << " " << step;
    }
}

TEST(SteppedPosition, AFarStepStopsAtTheEdgeOfTheCoordinateRange) {
    constexpr auto max = std::numeric_limits<std::int32_t>::max();
    constexpr auto min = std::numeric_limits<std::int32_t>::min();
    // max - 5 + 12 would pass the limit by 7, so x stays at max instead of wrapping to a negative
    // position.
    EXPECT_EQ(stepped_position({max - 5, 0}, "right", 12), (PhysicalPosition{max, 0}));
    EXPECT_EQ(stepped_position({0, min + 1}, "up", max), (PhysicalPosition{0, min}));
    // Left by min means 0 - min, which is max + 1 and does not fit 32 bits; the result is held at
    // max. Negating the step as a 32-bit value would overflow.
    EXPECT_EQ(stepped_position({0, 0}, "left", min), (PhysicalPosition{max, 0}));
}

}  // namespace
}  // namespace talvero::window
