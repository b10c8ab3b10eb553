#pragma once

#include "common/result.hpp"
#include "framework/app_handle.hpp"
#include "framework/builder.hpp"
#include "shortcuts/global_shortcut_plugin.hpp"

namespace talvero::lib {

// The application's set-up step, run once on the main thread before the pages load: places and hides the
// overlay and turns it into a panel, builds the dashboard and shows and focuses it, ends a page's microphone
// recording with the page, registers launch at login, and installs global shortcuts over the facility
// `open_shortcuts` opens. No shortcut is grabbed until the pages send their table. Failures it can go on from
// are written to the error stream; the others end it with the message start-up stops with.
Result<void> setup(const framework::AppHandle& app, const shortcuts::FacilityOpener& open_shortcuts);

// setup as the application's set-up hook: a failure ends the process with exit status 101.
framework::SetupHook setup_hook(shortcuts::FacilityOpener open_shortcuts);

}  // namespace talvero::lib
