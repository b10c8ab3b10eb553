/*
 * Turns a program name and path into the text of an autostart desktop entry, and reads such a text
 * back to tell whether it is hidden. The writer turns down control characters before it escapes
 * the path, so neither value can add a line of its own. Both directions work on strings alone and
 * touch no file.
 */
#include "plugins/autostart/desktop_entry.hpp"

#include <algorithm>

namespace talvero::plugins::autostart {

namespace {

bool has_control_character(std::string_view text) {
    // Where char is signed, UTF-8 bytes from 0x80 up would compare as negative and count as
    // control characters without the cast.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// One Exec argument as the desktop entry specification wants it: always in double quotes, with `"`, `` ` ``,
// `$` and `\` escaped by a backslash and `%` doubled (field codes), then every backslash doubled again,
// since the whole value is itself a string with escapes.
std::string exec_argument(std::string_view argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            // So a$b comes out as a\\$b and one backslash as four: reading the value as a string
            // halves them, and unquoting the argument takes away the rest.
            quoted += "\\\\";
            quoted += c == '\\' ? "\\\\" : std::string(1, c);
        } else if (c == '%') {
            quoted += "%%";
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string_view trim(std::string_view text) {
    auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

Result<std::string> autostart_entry(std::string_view name, const std::filesystem::path& executable) {
    const std::string& path = executable.native();
    if (!executable.is_absolute() || has_control_character(path) || has_control_character(name)) {
        return error("The executable's path cannot be written into an autostart entry: " + path);
    }
    std::string entry = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
    entry.append("Name=").append(name).append("\n");
    entry.append("Exec=").append(exec_argument(path)).append("\n");
    entry.append("Terminal=false\nX-GNOME-Autostart-enabled=true\n");
    return entry;
}

bool entry_starts_at_login(std::string_view text) {
    bool in_main_group = false;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        // A last line without a newline leaves the text empty, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.starts_with('[')) {
            in_main_group = line == "[Desktop Entry]";
            continue;
        }
        auto equals = line.find('=');
        if (!in_main_group || equals == std::string_view::npos) continue;
        // Blanks around the equals sign don't matter, but case does. An entry without the key,
        // even an empty text, falls through to true.
        if (trim(line.substr(0, equals)) == "Hidden" && trim(line.substr(equals + 1)) == "true") return false;
    }
    return true;
}

}  // namespace talvero::plugins::autostart
