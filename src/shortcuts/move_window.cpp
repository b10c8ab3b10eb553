#include "shortcuts/move_window.hpp"

#include <utility>

#include "common/log.hpp"
#include "window/overlay_window.hpp"

namespace talvero::shortcuts {
namespace {

MoveWindowState& move_state(const framework::AppHandle& app) { return app.state<MoveWindowState>(); }

// A flag only has to be seen on a later pass of its task: no ordering beyond that is needed.
void raise(const StopFlag& flag) { flag->store(true, std::memory_order_relaxed); }

}  // namespace

void start_move_window(const framework::AppHandle& app, const std::string& direction) {
    auto repeats = move_state(app).repeats.lock().guard();
    if (repeats->contains(direction)) return;
    auto stop = std::make_shared<std::atomic<bool>>(false);
    // Detached: the task ends by itself once the flag is set, and nothing waits for it.
    (void)app.runtime().spawn([app, direction, stop](framework::TaskScope& scope) {
        move_window_loop(app, direction, *stop, scope);
    });
    repeats->emplace(direction, std::move(stop));
}

void stop_move_window(const framework::AppHandle& app, const std::string& direction) {
    auto repeats = move_state(app).repeats.lock().guard();
    auto running = repeats->find(direction);
    if (running == repeats->end()) return;
    raise(running->second);
    repeats->erase(running);
}

void stop_all_move_windows(const framework::AppHandle& app) {
    auto repeats = move_state(app).repeats.lock().guard();
    for (const auto& [direction, stop] : *repeats) raise(stop);
    repeats->clear();
}

void handle_move_window(const framework::AppHandle& app, const std::string& direction) {
    if (Result<void> moved = window::move_window(app, direction, kMoveStep); !moved) log_line(moved.error());
}

void move_window_loop(const framework::AppHandle& app, const std::string& direction,
                      const std::atomic<bool>& stop, const framework::TaskScope& scope) {
    while (!stop.load(std::memory_order_relaxed)) {
        handle_move_window(app, direction);
        scope.sleep_ms(kMovePeriodMs);
    }
}

}  // namespace talvero::shortcuts
