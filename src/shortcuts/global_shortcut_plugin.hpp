#pragma once

#include <functional>
#include <memory>

#include "common/result.hpp"
#include "framework/app_handle.hpp"
#include "shortcuts/shortcut_actions.hpp"
#include "shortcuts/shortcut_facility.hpp"

namespace talvero::shortcuts {

// Connects to the desktop's key grabs (x11::open_shortcut_facility on the real desktop, a fake in tests).
using FacilityOpener = std::function<Result<std::shared_ptr<ShortcutFacility>>()>;

// The set-up step's part for global shortcuts: registers the "global-shortcut" plugin, which opens the
// facility, manages it as state for update_shortcuts and hands it global_shortcut_handler, then writes
// "Global shortcuts state initialized, waiting for frontend config". Nothing is registered until the first
// update_shortcuts. Fails with "Failed to initialize global shortcut plugin: {error}", which the set-up
// step makes fatal. RegisteredShortcuts and MoveWindowState must be managed already.
Result<void> install_global_shortcuts(const framework::AppHandle& app, FacilityOpener open_facility,
                                      ActionWindows windows);

}  // namespace talvero::shortcuts
