/*
 * Checks the two steps that pick a monitor for a window: reference_area turns an optional
 * rectangle into edges and a centre, and choose_monitor compares that area with a list of monitor
 * rectangles and answers an index. The first test covers the arithmetic at the 32-bit limits; the
 * others feed areas to the choice and check overlap, distance and ties.
 */
#include "capture/monitor_choice.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace talvero::capture {
namespace {

constexpr std::int32_t i32_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t i32_min = std::numeric_limits<std::int32_t>::min();
constexpr std::uint32_t u32_max = std::numeric_limits<std::uint32_t>::max();

TEST(ReferenceArea, EdgesAndCentreSaturateAtTheSigned32BitLimits) {
    struct Case {
        const char* name;
        std::optional<ScreenRect> rect;
        ReferenceArea expected;
    };
    // Halves round down: 50 + 601 / 2 gives a centre of 350. A size is capped at i32_max before it
    // is added, so i32_min plus the capped height ends at -1, while i32_max - 10 + 100 stops at
    // i32_max.
    const Case cases[] = {
        {"ordinary window", ScreenRect{100, 50, 800, 601}, {100, 50, 900, 651, 500, 350}},
        {"negative position", ScreenRect{-1920, -10, 1920, 20}, {-1920, -10, 0, 10, -960, 0}},
        {"size capped",
         ScreenRect{0, 0, u32_max, u32_max},
         {0, 0, i32_max, i32_max, i32_max / 2, i32_max / 2}},
        {"sums saturate",
         ScreenRect{i32_max - 10, i32_min, 100, u32_max},
         {i32_max - 10, i32_min, i32_max, -1, i32_max, i32_min + i32_max / 2}},
        {"no rectangle", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reference_area(c.rect), c.expected) << c.name;
    }
}

const std::vector<ScreenRect> side_by_side = {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}};

TEST(ChooseMonitor, PicksTheLargestOverlapThenTheNearestCentre) {
    struct Case {
        const char* name;
        ScreenRect window;
        std::vector<ScreenRect> monitors;
        std::optional<std::size_t> expected;
    };
    // A window at x 1800 and 400 wide has 120 columns on the first monitor and 280 on the second;
    // at 1720 it has 200 on both, and the lower index wins. Without overlap the centres decide:
    // the zero-size window at x 2000 is 1040 columns from the first centre and 880 from the
    // second.
    const Case cases[] = {
        {"inside the second", {2500, 100, 400, 300}, side_by_side, 1},
        {"mostly on the second", {1800, 100, 400, 300}, side_by_side, 1},
        {"mostly on the first", {1620, 100, 400, 300}, side_by_side, 0},
        {"equal halves go to the first listed", {1720, 100, 400, 300}, side_by_side, 0},
        {"equal halves, listed the other way round",
         {1720, 100, 400, 300},
         {side_by_side[1], side_by_side[0]},
         0},
        {"outside, right of the second", {5000, 500, 100, 100}, side_by_side, 1},
        {"outside, above the first", {100, -900, 100, 100}, side_by_side, 0},
        {"outside, as near to both", {1870, 2000, 100, 100}, side_by_side, 0},
        {"zero-size window inside the second", {2000, 10, 0, 0}, side_by_side, 1},
        {"huge window covering both", {-1000, -1000, u32_max, u32_max}, side_by_side, 0},
        {"no monitors", {0, 0, 10, 10}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choose_monitor(reference_area(c.window), c.monitors), c.expected) << c.name;
    }
}

TEST(ChooseMonitor, DistancesAcrossTheWholeCoordinateRangeDoNotWrap) {
    // Squared distances near 2^64 and 2^65: summed in 64 bits, the farther monitor would look nearer.
    const ReferenceArea far_corner{i32_max, i32_max, i32_max, i32_max, i32_max, i32_max};
    // The first monitor is 2^32 - 1 away on both axes, the second on x alone. Wrapped to 64 bits,
    // the first sum would be 2^64 - 2^34 + 2, below the second's 2^64 - 2^33 + 1. Expecting index
    // 1 also rules out a tie, which would give 0.
    const std::vector<ScreenRect> monitors = {{i32_min, i32_min, 1, 1}, {i32_min, i32_max, 1, 1}};
    EXPECT_EQ(choose_monitor(far_corner, monitors), 1u);
}

}  // namespace
}  // namespace talvero::capture
