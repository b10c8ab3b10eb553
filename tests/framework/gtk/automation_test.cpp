/*
 * Checks that a port is read from text made up of digits alone, within 1 to 65535.
 */
#include "framework/gtk/automation.hpp"

#include <gtest/gtest.h>

namespace talvero::framework::gtk {
namespace {

TEST(ParseAutomationPort, AcceptsOnlyAPortNumber) {
    EXPECT_EQ(parse_automation_port("4444"), 4444);
    EXPECT_EQ(parse_automation_port("1"), 1);
    EXPECT_EQ(parse_automation_port("65535"), 65535);
    // Signs, spaces, trailing letters and hex are refused, so a partly numeric text such as "80a"
    // never counts as 80.
    for (const auto* refused : {"", "0", "65536", "-1", "+80", " 80", "80 ", "80a", "0x50", "127.0.0.1:80"}) {
        EXPECT_EQ(parse_automation_port(refused), std::nullopt) << refused;
    }
}

}  // namespace
}  // namespace talvero::framework::gtk
