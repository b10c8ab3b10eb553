#pragma once

#include <X11/X.h>

#include <optional>
#include <string_view>

namespace talvero::shortcuts::x11 {

// The X key symbol of a main key, given by its KeyboardEvent code name as the accelerator parser writes it
// ("KeyD", "Digit1", "F12", "ArrowUp", "Backslash"); nothing for a code X has no symbol for.
std::optional<KeySym> key_symbol(std::string_view code);

}  // namespace talvero::shortcuts::x11
