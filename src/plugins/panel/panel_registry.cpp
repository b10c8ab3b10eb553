/*
 * Turns existing windows into panels and keeps them by label. The window is configured first and
 * recorded last, so a failed conversion adds no entry and leaves an earlier panel of that label in
 * place.
 */
#include "plugins/panel/panel_registry.hpp"

namespace talvero::plugins::panel {

namespace {

// NSFloatingWindowLevel's rank: a panel at or above it stays over ordinary windows.
constexpr int kFloatingLevel = 3;

}  // namespace

Result<void> Panel::show() const {
    // Focus is asked for only once the window is shown.
    if (auto shown = window_.show(); !shown) return shown;
    return window_.set_focus();
}

Result<Panel> PanelRegistry::to_panel(const framework::AppHandle& app, std::string_view label,
                                      PanelSettings settings) {
    auto window = app.window(label);
    if (!window) return error("Window " + std::string(label) + " not found");
    if (auto skipped = window->set_skip_taskbar(true); !skipped) return error(skipped.error());
    // Level 3 or more keeps the window on top; a lower one, such as 0, turns that off.
    if (auto above = window->set_always_on_top(settings.level >= kFloatingLevel); !above)
        return error(above.error());
    Panel panel(*window, settings);
    // Taken after the window calls, so the mutex guards only the map.
    std::lock_guard lock(mutex_);
    panels_.insert_or_assign(std::string(label), panel);
    return panel;
}

// Returns a copy, which stays usable after the lock is released even if the entry is replaced.
std::optional<Panel> PanelRegistry::get(std::string_view label) const {
    std::lock_guard lock(mutex_);
    auto found = panels_.find(label);
    if (found == panels_.end()) return std::nullopt;
    return found->second;
}

}  // namespace talvero::plugins::panel
