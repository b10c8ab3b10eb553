/*
 * Turns a key's code name into an X key symbol, trying the regular families first and a table of
 * names last. Letters, digits and function keys are computed as an offset from their family's
 * first symbol, which works because X numbers each family consecutively. No name belongs to two of
 * them, so the order of the tries doesn't change the answer.
 */
#include "shortcuts/x11/key_symbols.hpp"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <array>
#include <utility>

namespace talvero::shortcuts::x11 {
namespace {

// Matched exactly, case included. The 41 must equal the number of entries: more won't compile, and
// fewer would leave empty names paired with symbol 0, which an empty code would match.
constexpr std::array<std::pair<std::string_view, KeySym>, 41> kNamedSymbols = {{
    {"ArrowUp", XK_Up},
    {"ArrowDown", XK_Down},
    {"ArrowLeft", XK_Left},
    {"ArrowRight", XK_Right},
    {"Space", XK_space},
    {"Enter", XK_Return},
    {"Tab", XK_Tab},
    {"Escape", XK_Escape},
    {"Backspace", XK_BackSpace},
    {"Delete", XK_Delete},
    {"Insert", XK_Insert},
    {"Home", XK_Home},
    {"End", XK_End},
    {"PageUp", XK_Page_Up},
    {"PageDown", XK_Page_Down},
    {"PrintScreen", XK_Print},
    {"ScrollLock", XK_Scroll_Lock},
    {"Pause", XK_Pause},
    {"CapsLock", XK_Caps_Lock},
    {"NumLock", XK_Num_Lock},
    {"Backslash", XK_backslash},
    {"Slash", XK_slash},
    {"Comma", XK_comma},
    {"Period", XK_period},
    {"Minus", XK_minus},
    {"Equal", XK_equal},
    {"BracketLeft", XK_bracketleft},
    {"BracketRight", XK_bracketright},
    {"Semicolon", XK_semicolon},
    {"Quote", XK_apostrophe},
    {"Backquote", XK_grave},
    {"NumpadAdd", XK_KP_Add},
    {"NumpadSubtract", XK_KP_Subtract},
    {"NumpadMultiply", XK_KP_Multiply},
    {"NumpadDivide", XK_KP_Divide},
    {"NumpadDecimal", XK_KP_Decimal},
    {"NumpadEnter", XK_KP_Enter},
    {"NumpadEqual", XK_KP_Equal},
    {"AudioVolumeUp", XF86XK_AudioRaiseVolume},
    {"AudioVolumeDown", XF86XK_AudioLowerVolume},
    {"AudioVolumeMute", XF86XK_AudioMute},
}};

// The one character after `prefix` when it lies within [first, last].
std::optional<char> suffix_in(std::string_view code, std::string_view prefix, char first, char last) {
    // The exact length also guarantees back() a character: "KeyD" passes with D, "Key" and "KeyAB"
    // don't.
    if (code.size() != prefix.size() + 1 || !code.starts_with(prefix)) return std::nullopt;
    char c = code.back();
    if (c < first || c > last) return std::nullopt;
    return c;
}

// "F1" ... "F35", the function keys X has symbols for.
std::optional<KeySym> function_key(std::string_view code) {
    // Refusing a leading zero rules out "F0" and keeps number at 1 or more, so the subtraction
    // below can't wrap.
    if (code.size() < 2 || code.size() > 3 || code[0] != 'F' || code[1] == '0') return std::nullopt;
    unsigned number = 0;
    for (char c : code.substr(1)) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + static_cast<unsigned>(c - '0');
    }
    if (number > 35) return std::nullopt;
    // "F12" builds up 1, then 12, and gives XK_F1 + 11.
    return XK_F1 + (number - 1);
}

}  // namespace

std::optional<KeySym> key_symbol(std::string_view code) {
    // Lower-case letters: the symbol of the key without Shift, which is what XKeysymToKeycode finds.
    if (auto letter = suffix_in(code, "Key", 'A', 'Z')) return XK_a + static_cast<KeySym>(*letter - 'A');
    if (auto digit = suffix_in(code, "Digit", '0', '9')) return XK_0 + static_cast<KeySym>(*digit - '0');
    // "Numpad7" is answered here, while "NumpadAdd" is too long for suffix_in and goes on to the
    // table.
    if (auto digit = suffix_in(code, "Numpad", '0', '9')) return XK_KP_0 + static_cast<KeySym>(*digit - '0');
    if (auto function = function_key(code)) return function;
    for (const auto& [name, symbol] : kNamedSymbols) {
        if (name == code) return symbol;
    }
    return std::nullopt;
}

}  // namespace talvero::shortcuts::x11
