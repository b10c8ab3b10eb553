/*
 * Turns the text of a shortcut into modifier flags and one key code, without touching the keyboard
 * or any shared state. parse_accelerator splits the text at each plus sign, trims and lower-cases
 * the tokens, and tries them as modifiers and then as keys, stopping at the first one it cannot
 * place. Aliases end in the same flag or code, so "ctrl+/" and "Control+Slash" give equal
 * Accelerators and callers can compare shortcuts by value instead of by spelling.
 */
#include "shortcuts/accelerator.hpp"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace talvero::shortcuts {
namespace {

// Key names besides the generated ones (letters, digits, keypad digits, function keys), each with the code
// it means; the codes' own names, lower-cased, are among them.
constexpr std::pair<std::string_view, std::string_view> kNamedKeys[] = {
    {"up", "ArrowUp"},
    {"down", "ArrowDown"},
    {"left", "ArrowLeft"},
    {"right", "ArrowRight"},
    {"arrowup", "ArrowUp"},
    {"arrowdown", "ArrowDown"},
    {"arrowleft", "ArrowLeft"},
    {"arrowright", "ArrowRight"},
    {"space", "Space"},
    {"enter", "Enter"},
    {"tab", "Tab"},
    {"esc", "Escape"},
    {"escape", "Escape"},
    {"backspace", "Backspace"},
    {"delete", "Delete"},
    {"insert", "Insert"},
    {"home", "Home"},
    {"end", "End"},
    {"pageup", "PageUp"},
    {"pagedown", "PageDown"},
    {"printscreen", "PrintScreen"},
    {"scrolllock", "ScrollLock"},
    {"pause", "Pause"},
    {"capslock", "CapsLock"},
    {"numlock", "NumLock"},
    {"backslash", "Backslash"},
    {"\\", "Backslash"},
    {"slash", "Slash"},
    {"/", "Slash"},
    {"comma", "Comma"},
    {",", "Comma"},
    {"period", "Period"},
    {".", "Period"},
    {"minus", "Minus"},
    {"-", "Minus"},
    {"equal", "Equal"},
    {"=", "Equal"},
    {"bracketleft", "BracketLeft"},
    {"[", "BracketLeft"},
    {"bracketright", "BracketRight"},
    {"]", "BracketRight"},
    {"semicolon", "Semicolon"},
    {";", "Semicolon"},
    {"quote", "Quote"},
    {"'", "Quote"},
    {"backquote", "Backquote"},
    {"`", "Backquote"},
    {"numpadadd", "NumpadAdd"},
    {"numpadsubtract", "NumpadSubtract"},
    {"numpadmultiply", "NumpadMultiply"},
    {"numpaddivide", "NumpadDivide"},
    {"numpaddecimal", "NumpadDecimal"},
    {"numpadenter", "NumpadEnter"},
    {"numpadequal", "NumpadEqual"},
    {"audiovolumeup", "AudioVolumeUp"},
    {"audiovolumedown", "AudioVolumeDown"},
    {"audiovolumemute", "AudioVolumeMute"},
};

// Highest function key accepted: "f24" becomes F24, while "f25" ends as an unknown key.
constexpr int kFunctionKeys = 24;

// Changes only A to Z, whatever the locale; the bytes of non-ASCII text pass through as they are
// and later match no key name.
std::string lower(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lowered;
}

// The one character of a one-character text within [first, last], or nothing.
std::optional<char> single_in(std::string_view text, char first, char last) {
    if (text.size() != 1 || text[0] < first || text[0] > last) return std::nullopt;
    return text[0];
}

// "f1" ... "f24" as a number, or nothing.
std::optional<int> function_key_number(std::string_view name) {
    // At most two digits follow the "f", so the number cannot overflow. Refusing a leading zero
    // rules out "f0" and leaves "f1" no second spelling "f01".
    if (name.size() < 2 || name.size() > 3 || name[0] != 'f' || name[1] == '0') return std::nullopt;
    int number = 0;
    for (char c : name.substr(1)) {
        if (c < '0' || c > '9') return std::nullopt;
        // For "f12" the number goes from 0 to 1 and then to 1 * 10 + 2 = 12.
        number = number * 10 + (c - '0');
    }
    if (number > kFunctionKeys) return std::nullopt;
    return number;
}

// An empty result means either that the prefix is absent or that nothing follows it. single_in
// refuses empty text, so key_code need not tell the two apart.
std::string_view without_prefix(std::string_view name, std::string_view prefix) {
    return name.starts_with(prefix) ? name.substr(prefix.size()) : std::string_view();
}

// Texts here are built by appending: GCC 12 warns falsely (-Wrestrict) about "literal" + string at -O3.
std::string code_name(std::string_view prefix, std::string_view suffix) {
    std::string code(prefix);
    code.append(suffix);
    return code;
}

// The code of a lower-cased main key name, or nothing when no key has that name.
std::optional<std::string> key_code(std::string_view name) {
    auto letter = single_in(name, 'a', 'z');
    if (!letter) letter = single_in(without_prefix(name, "key"), 'a', 'z');
    if (letter) {
        char upper = static_cast<char>(*letter - 'a' + 'A');
        // The view points at a local character, which is fine because code_name copies it into the
        // returned string.
        return code_name("Key", std::string_view(&upper, 1));
    }
    auto digit = single_in(name, '0', '9');
    if (!digit) digit = single_in(without_prefix(name, "digit"), '0', '9');
    if (digit) return code_name("Digit", std::string_view(&*digit, 1));
    if (auto numpad = single_in(without_prefix(name, "numpad"), '0', '9')) {
        return code_name("Numpad", std::string_view(&*numpad, 1));
    }
    if (auto number = function_key_number(name)) return code_name("F", std::to_string(*number));
    // The name arrives lower-cased and is compared exactly, so the first column of the table must
    // be lower case for an entry to be found.
    for (const auto& [key_name, code] : kNamedKeys) {
        if (key_name == name) return std::string(code);
    }
    return std::nullopt;
}

// Sets the modifier the token names; false when it names none.
bool apply_modifier(std::string_view name, Accelerator& accelerator) {
    if (name == "shift") {
        accelerator.shift = true;
    } else if (name == "ctrl" || name == "control") {
        accelerator.control = true;
    } else if (name == "alt" || name == "option") {
        accelerator.alt = true;
    } else if (name == "cmd" || name == "command" || name == "super") {
        accelerator.super = true;
    } else if (name == "cmdorctrl" || name == "cmdorcontrol" || name == "commandorctrl" ||
               name == "commandorcontrol") {
        // Linux desktops keep Super for the window manager: the everyday modifier here is Control.
        accelerator.control = true;
    } else {
        return false;
    }
    return true;
}

// The tokens are views into the text and must not outlive it. Empty tokens are kept for the parser
// to refuse: "ctrl++" gives "ctrl" and two empty ones, so the plus character itself cannot be
// written as a key.
std::vector<std::string_view> split_tokens(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t start = 0;
    while (true) {
        std::size_t plus = text.find('+', start);
        // For the last token plus is npos, and npos - start is at least as long as what remains,
        // so substr takes the rest of the text.
        tokens.push_back(trim_white_space(text.substr(start, plus - start)));
        if (plus == std::string_view::npos) return tokens;
        // After a trailing plus, start equals the text's size, which substr accepts and answers
        // with an empty view.
        start = plus + 1;
    }
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\r\f\v";
    std::size_t first = text.find_first_not_of(kSpace);
    // Blank text has to leave here, since substr throws when its start is npos.
    if (first == std::string_view::npos) return {};
    // For " ab " first is 1 and the last position is 2, which gives a length of 2.
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

Result<Accelerator> parse_accelerator(std::string_view text) {
    std::vector<std::string_view> tokens = split_tokens(text);
    Accelerator accelerator;
    // Also serves as the mark that the main key has been seen, which works because empty tokens
    // are refused first. It keeps the user's spelling for the error text.
    std::string_view main_key;
    for (std::string_view token : tokens) {
        if (token.empty()) return error("empty key name");
        // Checked before the token is classified, so "d+shift" is refused just like "d+e".
        if (!main_key.empty()) {
            return error(std::string("`")
                             .append(token)
                             .append("` follows the main key `")
                             .append(main_key)
                             .append("`; the main key comes last"));
        }
        // A modifier given twice, as in "ctrl+control+d", merely sets the same flag again.
        std::string name = lower(token);
        // A lone token is always the main key: "shift" by itself is not a shortcut.
        if (tokens.size() > 1 && apply_modifier(name, accelerator)) continue;
        std::optional<std::string> code = key_code(name);
        if (!code) return error(std::string("unknown key `").append(token).append("`"));
        accelerator.code = std::move(*code);
        main_key = token;
    }
    // Reached by texts such as "ctrl+shift"; a lone "shift" has already failed as an unknown key.
    if (main_key.empty()) return error("no main key after the modifiers");
    return accelerator;
}

}  // namespace talvero::shortcuts
