/*
 * Turns a key event into its effect in two stages. global_shortcut_handler looks the accelerator
 * up in the shared table of registered shortcuts and passes moves, on press and on release, to the
 * repeat tasks. Other actions run on press only, through handle_shortcut_action, which picks the
 * work by action id. The helpers ask a window whether it is visible each time and keep no state of
 * their own. A failure is logged or dropped, not returned to the caller.
 */
#include "shortcuts/shortcut_actions.hpp"

#include <optional>
#include <string_view>

#include "common/log.hpp"
#include "shortcuts/move_window.hpp"
#include "shortcuts/recovering_lock.hpp"
#include "shortcuts/registered_shortcuts.hpp"

namespace talvero::shortcuts {
namespace {

// Has to match the ids that update_shortcuts builds for the four directions. An id that starts
// this way is treated as a move, whatever follows.
constexpr std::string_view kMovePrefix = "move_window_";

// Joins the two without a separator, so the context must bring its own colon and space.
void log_failure(std::string_view context, const std::string& cause) {
    log_line(std::string(context).append(cause));
}

// The action whose registered accelerator is this shortcut; the first in the table's order wins.
std::optional<std::string> registered_action(const framework::AppHandle& app, const Accelerator& shortcut) {
    // The guard lives to the end of the function and the action is returned as a copy, so the
    // caller holds nothing that a table update could replace under it.
    auto registered = lock_recovering(app.state<RegisteredShortcuts>().by_action, "handler");
    for (const auto& [action, accelerator] : *registered) {
        // The table holds texts, so each is parsed again and compared by value: "cmd+D" and
        // "super+keyd" both match the same key event.
        Result<Accelerator> parsed = parse_accelerator(accelerator);
        if (parsed && *parsed == shortcut) return action;
    }
    return std::nullopt;
}

void emit_logging(const framework::AppHandle& app, std::string_view event, const Json& payload,
                  std::string_view failure_context) {
    if (Result<void> emitted = app.emit(event, payload); !emitted)
        log_failure(failure_context, emitted.error());
}

// focus_input: shows a hidden overlay and focuses it in any case; nothing it does is reported.
void focus_input(const framework::AppHandle& app, const framework::Window& main) {
    // A failed check skips only the show; the focus and the event still follow.
    Result<bool> visible = main.is_visible();
    if (visible && !*visible) (void)main.show();
    (void)main.set_focus();
    (void)app.emit("focus-text-input", Json::object());
}

// system_audio and audio_recording: a hidden overlay is shown and focused before the event goes out; a
// failed visibility check leaves the window alone, a failed show ends the action.
void show_then_emit(const framework::AppHandle& app, const framework::Window& main, std::string_view event,
                    bool report_show_failure, std::string_view emit_failure_context) {
    // An overlay that is already visible is not focused here; it only gets the event.
    Result<bool> visible = main.is_visible();
    if (visible && !*visible) {
        if (Result<void> shown = main.show(); !shown) {
            // The flag decides only whether the failure is logged. The return skips the event in
            // both cases, so the page is not told of a press whose window did not appear.
            if (report_show_failure) log_failure("Failed to show window: ", shown.error());
            return;
        }
        // Without the focus the action still goes on to its event.
        if (Result<void> focused = main.set_focus(); !focused) {
            log_failure("Failed to focus window: ", focused.error());
        }
    }
    emit_logging(app, event, Json::object(), emit_failure_context);
}

void toggle_window(const framework::AppHandle& app, const ActionWindows& windows,
                   const framework::Window& main) {
    Result<bool> visible = main.is_visible();
    // Without the visibility there is no telling whether to show or to hide, so the action ends
    // here.
    if (!visible) return log_failure("Failed to check window visibility: ", visible.error());
    if (*visible) {
        if (Result<void> hidden = main.hide(); !hidden)
            log_failure("Failed to hide window: ", hidden.error());
        // Hiding ends the toggle: the focus event belongs to the way in only.
        return;
    }
    // From here each step is tried even when the one before it failed.
    if (Result<void> shown = main.show(); !shown) log_failure("Failed to show window: ", shown.error());
    if (Result<void> focused = main.set_focus(); !focused) {
        log_failure("Failed to focus window: ", focused.error());
    }
    // The panel only brings the window forward: without it the input still gets its event.
    if (Result<void> panel = windows.show_panel(app); !panel)
        log_failure("Failed to show panel: ", panel.error());
    emit_logging(app, "focus-text-input", Json::object(), "Failed to emit focus input event: ");
}

void toggle_dashboard(const framework::AppHandle& app, const ActionWindows& windows) {
    std::optional<framework::Window> dashboard = app.window("dashboard");
    // Creating the window also shows and focuses it, so this branch is complete by itself. It must
    // return, because `dashboard` is still empty and the code below dereferences it.
    if (!dashboard) {
        if (Result<void> shown = windows.show_dashboard_window(app); !shown) {
            log_failure("Failed to create/show dashboard window: ", shown.error());
        } else {
            log_line("Dashboard window created and shown successfully");
        }
        return;
    }
    Result<bool> visible = dashboard->is_visible();
    if (!visible) return log_failure("Failed to check dashboard visibility: ", visible.error());
    if (*visible) {
        if (Result<void> hidden = dashboard->hide(); !hidden) {
            log_failure("Failed to hide dashboard window: ", hidden.error());
        }
        return;
    }
    // A failed show is logged and the focus is tried all the same.
    if (Result<void> shown = dashboard->show(); !shown) {
        log_failure("Failed to show dashboard window: ", shown.error());
    }
    if (Result<void> focused = dashboard->set_focus(); !focused) {
        log_failure("Failed to focus dashboard window: ", focused.error());
    }
}

}  // namespace

void global_shortcut_handler(const framework::AppHandle& app, const ActionWindows& windows,
                             const Accelerator& shortcut, KeyState state) {
    // A shortcut without an entry is ignored. This can happen when update_shortcuts replaces the
    // table between the key event and the lookup.
    std::optional<std::string> action = registered_action(app, shortcut);
    if (!action) return;
    if (action->starts_with(kMovePrefix)) {
        // Dropping the 12 characters of the prefix turns "move_window_left" into "left", the name
        // under which the repeat is started and later stopped.
        std::string direction = action->substr(kMovePrefix.size());
        if (state == KeyState::pressed) {
            start_move_window(app, direction);
        } else {
            stop_move_window(app, direction);
        }
        return;
    }
    // Moves have to be dealt with above this line, since the release is what ends their repeat;
    // the other actions act once per press.
    if (state == KeyState::released) return;
    log_line("Shortcut triggered: " + *action);
    handle_shortcut_action(app, windows, *action);
}

void handle_shortcut_action(const framework::AppHandle& app, const ActionWindows& windows,
                            const std::string& action) {
    // Comes before the overlay lookup so that the dashboard can be toggled while there is no
    // overlay.
    if (action == "toggle_dashboard") return toggle_dashboard(app, windows);
    // Without the overlay (while it is being made, say) every other action is silent.
    std::optional<framework::Window> main = app.window("main");
    if (!main) return;
    if (action == "screenshot") {
        emit_logging(app, "trigger-screenshot", Json::object(), "Failed to emit screenshot event: ");
    } else if (action == "focus_input") {
        focus_input(app, *main);
    } else if (action == "system_audio") {
        show_then_emit(app, *main, "toggle-system-audio", /*report_show_failure=*/true,
                       "Failed to emit system audio event: ");
    } else if (action == "audio_recording") {
        show_then_emit(app, *main, "start-audio-recording", /*report_show_failure=*/false,
                       "Failed to emit audio recording event: ");
    } else if (action == "toggle_window") {
        toggle_window(app, windows, *main);
    } else {
        // An id that matches no built-in action goes to the pages as {"action": id}, so a misspelt
        // built-in id ends up here without an error.
        emit_logging(app, "custom-shortcut-triggered", Json{{"action", action}},
                     "Failed to emit custom shortcut event: ");
    }
}

}  // namespace talvero::shortcuts
