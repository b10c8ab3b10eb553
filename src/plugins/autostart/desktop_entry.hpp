#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace talvero::plugins::autostart {

// The autostart entry that starts the program at login: an XDG desktop entry of type Application whose
// Exec line runs the executable, by its absolute path, with no arguments. Fails for a path that a desktop
// entry cannot carry (a line break or another control character in it).
Result<std::string> autostart_entry(std::string_view name, const std::filesystem::path& executable);

// Whether a desktop entry starts its program at login: its [Desktop Entry] group does not set Hidden=true.
bool entry_starts_at_login(std::string_view text);

}  // namespace talvero::plugins::autostart
