#pragma once

#include <string>
#include <string_view>

#include "common/result.hpp"

namespace talvero::shortcuts {

// A global shortcut as the user writes it ("cmd+shift+d"): a set of modifiers and exactly one main key.
struct Accelerator {
    bool shift = false;
    bool control = false;
    bool alt = false;
    // The "cmd"/"super" key; on Linux "cmdorctrl" means Control instead.
    bool super = false;
    // The main key as a W3C KeyboardEvent code name ("KeyD", "Digit1", "ArrowUp", "Backslash").
    std::string code;

    bool operator==(const Accelerator&) const = default;
};

// Reads "+"-separated, case-insensitive tokens: modifiers first, then the main key as the last token; a
// single token is a main key alone. The error text says what is wrong, such as "unknown key `return`".
Result<Accelerator> parse_accelerator(std::string_view text);

// The text without the white space around it, as the grammar ignores it around each token.
std::string_view trim_white_space(std::string_view text);

}  // namespace talvero::shortcuts
