#pragma once

#include <filesystem>

#include "common/result.hpp"
#include "framework/platform.hpp"

namespace talvero::framework::gtk {

// The real desktop: GTK on X11 (also under Wayland, through Xwayland: Wayland allows neither window
// placement nor global key grabs) and WebKit views whose storage lives in `data_dir`. Automation is on
// only when TALVERO_AUTOMATION_PORT holds a port number. Call on the thread that becomes the main thread.
Result<Platform> desktop_platform(const std::filesystem::path& data_dir);

}  // namespace talvero::framework::gtk
