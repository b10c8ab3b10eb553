#pragma once

#include <memory>

#include "common/result.hpp"
#include "shortcuts/shortcut_facility.hpp"

namespace talvero::shortcuts::x11 {

// Global shortcuts as passive key grabs on the X root window, on a connection of their own (the display named
// by `display_name`, or DISPLAY when null). Key events are read on the default GLib main context, so the
// handler runs on the thread of the application's event loop. Fails when the display cannot be opened.
//
// "cmdorctrl" and its spellings mean Control here; "cmd", "command" and "super" mean the Super key.
Result<std::shared_ptr<ShortcutFacility>> open_shortcut_facility(const char* display_name = nullptr);

}  // namespace talvero::shortcuts::x11
