#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "capture/selection_coords.hpp"
#include "common/json.hpp"
#include "common/result.hpp"
#include "framework/app_handle.hpp"
#include "framework/task_scope.hpp"

// The screen capture commands. They reach CaptureState and the ScreenSource through the application's
// managed state; the task commands run on the calling task's thread.
namespace talvero::capture {

// Captures every monitor, then opens one selection window per monitor over it; answers null.
Result<Json> start_screen_capture(const framework::AppHandle& app, const framework::TaskScope& task);

// Crops the stored image of the monitor to the selection, closes the selection windows, emits
// "captured-selection" and answers the same Base64 PNG text.
Result<std::string> capture_selected_area(const framework::AppHandle& app, const SelectionCoords& coords,
                                          std::uint64_t monitor_index);

// A Base64 PNG of the monitor the calling window lies on.
Result<std::string> capture_to_base64(const framework::AppHandle& app, const framework::TaskScope& task,
                                      std::string_view calling_window);

// Closes the selection windows without a result and emits "capture-closed"; never fails.
Json close_overlay_window(const framework::AppHandle& app);

}  // namespace talvero::capture
