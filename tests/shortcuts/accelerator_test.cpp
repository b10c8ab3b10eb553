/*
 * Checks the accelerator parser against two tables, one of texts it accepts with the value each
 * must give, and one of texts it refuses with the exact error. The expected values are built
 * directly from flags and a key code, so they do not depend on the parser under test. Each case is
 * traced by its text, which names the failing row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shortcuts/accelerator.hpp"

namespace talvero::shortcuts {
namespace {

// The flags follow the order shift, control, alt, super. "cmd+shift+d" is therefore keys("KeyD",
// true, false, false, true).
Accelerator keys(std::string code, bool shift = false, bool control = false, bool alt = false,
                 bool super = false) {
    return Accelerator{shift, control, alt, super, std::move(code)};
}

struct Accepted {
    const char* text;
    Accelerator parsed;
};

TEST(ParseAccelerator, ReadsModifiersThenOneMainKey) {
    // Case and blanks around a part do not matter. cmd, command and super all set super; cmdorctrl
    // sets control. Two names of one modifier, as in control+option+alt+f12, set its flag once.
    const std::vector<Accepted> cases = {
        {"cmd+shift+d", keys("KeyD", true, false, false, true)},
        {"ctrl+backslash", keys("Backslash", false, true)},
        {"CMD + Shift + D", keys("KeyD", true, false, false, true)},
        {"control+option+alt+f12", keys("F12", false, true, true)},
        {"command+super+f24", keys("F24", false, false, false, true)},
        {"cmdorctrl+k", keys("KeyK", false, true)},
        {"CommandOrControl+Space", keys("Space", false, true)},
        {"cmd+up", keys("ArrowUp", false, false, false, true)},
        {"cmd+arrowdown", keys("ArrowDown", false, false, false, true)},
        {"shift+esc", keys("Escape", true)},
        {"alt+keya", keys("KeyA", false, false, true)},
        {"alt+digit1", keys("Digit1", false, false, true)},
        {"alt+7", keys("Digit7", false, false, true)},
        {"ctrl+\\", keys("Backslash", false, true)},
        {"ctrl+[", keys("BracketLeft", false, true)},
        {"ctrl+;", keys("Semicolon", false, true)},
        {"ctrl+backquote", keys("Backquote", false, true)},
        {"ctrl+pageup", keys("PageUp", false, true)},
        {"ctrl+numpad5", keys("Numpad5", false, true)},
        {"q", keys("KeyQ")},
        {" f5 ", keys("F5")},
    };
    for (const Accepted& each : cases) {
        SCOPED_TRACE(each.text);
        Result<Accelerator> parsed = parse_accelerator(each.text);
        ASSERT_TRUE(parsed.ok()) << parsed.error();
        EXPECT_EQ(*parsed, each.parsed);
    }
}

struct Refused {
    const char* text;
    const char* error;
};

TEST(ParseAccelerator, RefusesWhatNoShortcutCanBe) {
    // A lone "shift" is read as the main key and is unknown as such, while "cmd+shift" is reported
    // as lacking one. A trailing or doubled plus leaves an empty part. f0 and f25 lie just outside
    // the accepted range, whose upper end f24 is in the table above.
    const std::vector<Refused> cases = {
        {"", "empty key name"},
        {"cmd++d", "empty key name"},
        {"cmd+shift+", "empty key name"},
        {"cmd+shift", "no main key after the modifiers"},
        {"shift", "unknown key `shift`"},
        {"cmd+shift+return", "unknown key `return`"},
        {"ctrl+grave", "unknown key `grave`"},
        {"ctrl+plus", "unknown key `plus`"},
        {"ctrl+f0", "unknown key `f0`"},
        {"ctrl+f25", "unknown key `f25`"},
        {"ctrl+keyab", "unknown key `keyab`"},
        {"ctrl+d+shift", "`shift` follows the main key `d`; the main key comes last"},
        {"ctrl+a+b", "`b` follows the main key `a`; the main key comes last"},
        {"cmd+k+up", "`up` follows the main key `k`; the main key comes last"},
    };
    for (const Refused& each : cases) {
        SCOPED_TRACE(each.text);
        Result<Accelerator> parsed = parse_accelerator(each.text);
        // Stops before error() is read from a result that holds a value.
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error(), each.error);
    }
}

}  // namespace
}  // namespace talvero::shortcuts
