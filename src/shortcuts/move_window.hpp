#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "common/guarded.hpp"
#include "framework/app_handle.hpp"
#include "framework/task_scope.hpp"

// The held-key movement of the overlay window `main`: while a move shortcut is held, its direction's repeat
// task moves the window a step at once and then once per period. Each direction runs on its own, so two
// held directions move the window diagonally.
namespace talvero::shortcuts {

// Physical pixels per step, and milliseconds between steps: about 750 pixels a second.
inline constexpr std::int32_t kMoveStep = 12;
inline constexpr std::uint64_t kMovePeriodMs = 16;

// Shared by a direction's entry and its running task; set once the repeat is to end.
using StopFlag = std::shared_ptr<std::atomic<bool>>;

// Managed state: an entry exists exactly while a repeat for that direction is meant to run. A poisoned lock
// is used as found, without a message: the map holds nothing that a failed holder can leave half-made.
struct MoveWindowState {
    Guarded<std::map<std::string, StopFlag, std::less<>>> repeats;
};

// Starts the direction's repeat unless one runs already, so repeated press reports change nothing.
void start_move_window(const framework::AppHandle& app, const std::string& direction);
// Stops the direction's repeat, if any; its task may still make the step it is in.
void stop_move_window(const framework::AppHandle& app, const std::string& direction);
void stop_all_move_windows(const framework::AppHandle& app);

// One step of the overlay; a failure is written to the error stream.
void handle_move_window(const framework::AppHandle& app, const std::string& direction);

// The repeat task: a step, then a period's sleep, until the flag is set. A flag set before the first pass
// means no step at all.
void move_window_loop(const framework::AppHandle& app, const std::string& direction,
                      const std::atomic<bool>& stop, const framework::TaskScope& scope);

}  // namespace talvero::shortcuts
