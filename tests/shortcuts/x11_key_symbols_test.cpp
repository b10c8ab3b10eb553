/*
 * Checks that key codes turn into X key symbols, from two sides. The first test sends each listed
 * spelling through parse_accelerator and hands the resulting code, not the spelling, to
 * key_symbol, so it covers both steps together. The second gives key_symbol codes directly and
 * pins exact values and refusals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shortcuts/accelerator.hpp"
#include "shortcuts/x11/key_symbols.hpp"

namespace talvero::shortcuts::x11 {
namespace {

// Every main key the accelerator grammar accepts, so that no shortcut passes validate_shortcut_key and then
// fails to register for want of an X key symbol.
std::vector<std::string> accepted_key_names() {
    // clang-format off
    std::vector<std::string> names = {
        "up", "down", "left", "right", "arrowup", "arrowdown", "arrowleft", "arrowright", "space", "enter",
        "tab", "esc", "escape", "backspace", "delete", "insert", "home", "end", "pageup", "pagedown",
        "printscreen", "scrolllock", "pause", "capslock", "numlock", "backslash", "\\", "slash", "/", "comma",
        ",", "period", ".", "minus", "-", "equal", "=", "bracketleft", "[", "bracketright", "]", "semicolon",
        ";", "quote", "'", "backquote", "`", "numpadadd", "numpadsubtract", "numpadmultiply", "numpaddivide",
        "numpaddecimal", "numpadenter", "numpadequal", "audiovolumeup", "audiovolumedown", "audiovolumemute",
    };
    // clang-format on
    for (char c = 'a'; c <= 'z'; ++c) names.push_back(std::string(1, c));
    for (char c = '0'; c <= '9'; ++c) {
        names.push_back(std::string(1, c));
        // The std::string makes + append the digit; a bare literal plus a char would be pointer
        // arithmetic.
        names.push_back(std::string("numpad") + c);
    }
    for (int f = 1; f <= 24; ++f) names.push_back("f" + std::to_string(f));
    return names;
}

TEST(KeySymbols, EveryAcceptedMainKeyHasOne) {
    for (const std::string& name : accepted_key_names()) {
        SCOPED_TRACE(name);
        Result<Accelerator> parsed = parse_accelerator("ctrl+" + name);
        // Stops the whole test, because the next line reads parsed->code; a missing symbol there
        // only records a failure and the loop goes on.
        ASSERT_TRUE(parsed) << parsed.error();
        EXPECT_TRUE(key_symbol(parsed->code).has_value()) << parsed->code;
    }
}

TEST(KeySymbols, NamesTheKeysAsTheKeyboardLabelsThem) {
    // Letters give the lower-case symbol: 0x64 is d, where D would be 0x44.
    EXPECT_EQ(key_symbol("KeyD"), 0x64u);         // d
    EXPECT_EQ(key_symbol("Digit7"), 0x37u);       // 7
    EXPECT_EQ(key_symbol("Numpad7"), 0xffb7u);    // KP_7
    EXPECT_EQ(key_symbol("F24"), 0xffd5u);        // F24
    EXPECT_EQ(key_symbol("ArrowLeft"), 0xff51u);  // Left
    EXPECT_EQ(key_symbol("Backquote"), 0x60u);    // grave
    // Near misses give no value: a number below F1, a second letter after Key, and X's own name
    // for the Enter key.
    EXPECT_FALSE(key_symbol("F0"));
    EXPECT_FALSE(key_symbol("KeyAB"));
    EXPECT_FALSE(key_symbol("Return"));
}

}  // namespace
}  // namespace talvero::shortcuts::x11
