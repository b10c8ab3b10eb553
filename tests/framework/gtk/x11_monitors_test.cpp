/*
 * Checks how a window rectangle is matched to a monitor in a two-screen layout: the monitor that
 * covers more of it wins, and a rectangle without overlap gets no monitor.
 */
#include "framework/gtk/x11_monitors.hpp"

#include <gtest/gtest.h>

namespace talvero::framework::gtk {
namespace {

const std::vector<Monitor> side_by_side{
    {"LEFT", {0, 0}, {1920, 1080}, 1.0, true},
    {"RIGHT", {1920, 0}, {1920, 1080}, 1.0, false},
};

TEST(MonitorHolding, PicksTheMonitorWithTheLargerShare) {
    EXPECT_EQ(monitor_holding(side_by_side, {100, 100}, {600, 54})->name, "LEFT");
    // Of the 600 columns, 20 lie on LEFT (1900 to 1920) and 580 on RIGHT; from 1500 on, the split
    // is 420 against 180.
    EXPECT_EQ(monitor_holding(side_by_side, {1900, 100}, {600, 54})->name, "RIGHT");
    EXPECT_EQ(monitor_holding(side_by_side, {1500, 100}, {600, 54})->name, "LEFT");
    EXPECT_EQ(monitor_holding(side_by_side, {-300, -20}, {600, 54})->name, "LEFT");
}

TEST(MonitorHolding, FindsNoneOutsideEveryMonitor) {
    EXPECT_EQ(monitor_holding(side_by_side, {5000, 0}, {600, 54}), std::nullopt);
    EXPECT_EQ(monitor_holding(side_by_side, {0, 0}, {0, 0}), std::nullopt);
    EXPECT_EQ(monitor_holding({}, {0, 0}, {600, 54}), std::nullopt);
}

}  // namespace
}  // namespace talvero::framework::gtk
