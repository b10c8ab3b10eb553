/*
 * Keeps windows as records in memory, with no display behind them. Simple operations go through
 * read or change, which take the lock, look for an injected failure, find the window and run a
 * small function on its state. Where a handler or a host callback has to run, the method takes it
 * out under the lock and calls it after release. windows_ holds the records and order_ their
 * labels in creation order, so create and destroy must update both. Scripts, dialogs and counts of
 * drags and attention requests are only recorded, for window() and dialogs() to show.
 */
#include "framework/memory_window_system.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace talvero::framework {
namespace {

Error window_not_found(std::string_view label) {
    return error("Window " + std::string(label) + " not found");
}

// Length two intervals share, zero when they are apart or only touch: 0 to 100 and 60 to 160 share
// 40.
std::int64_t overlap(std::int64_t start_a, std::int64_t length_a, std::int64_t start_b,
                     std::int64_t length_b) {
    return std::max<std::int64_t>(
        0, std::min(start_a + length_a, start_b + length_b) - std::max(start_a, start_b));
}

}  // namespace

// One primary monitor at scale 1 exists from the start, so geometry works before set_monitors is
// called.
MemoryWindowSystem::MemoryWindowSystem() : monitors_{Monitor{"memory-0", {0, 0}, {1920, 1080}, 1.0, true}} {}

void MemoryWindowSystem::attach(WindowHost host) {
    std::lock_guard lock(mutex_);
    host_ = std::move(host);
}

Result<void> MemoryWindowSystem::create(const WindowConfig& config) {
    std::lock_guard lock(mutex_);
    // Injected failures are looked up before the label, so they are reported for a duplicate label
    // too.
    if (auto failed = failure("create")) return *failed;
    if (windows_.contains(config.label))
        return error("A window labelled " + config.label + " already exists");
    WindowState state;
    state.config = config;
    state.visible = config.visible;
    // A window created hidden does not start focused, whatever its configuration asks.
    state.focused = config.visible && config.focus;
    state.always_on_top = config.always_on_top;
    state.skip_taskbar = config.skip_taskbar;
    // The window has no place yet, so the first monitor's scale converts its size and position: at
    // 1.5, a logical 800 by 600 becomes 1200 by 900 physical pixels.
    double scale = monitors_.empty() ? 1.0 : monitors_.front().scale_factor;
    state.size = to_physical(LogicalSize{config.width, config.height}, scale);
    // Both coordinates are needed; with only one given, the state's default position stays.
    if (config.x && config.y) state.position = to_physical(LogicalPosition{*config.x, *config.y}, scale);
    order_.push_back(config.label);
    // Both handlers start empty: until they are set, close() destroys the window without asking
    // and focus changes go unreported.
    windows_.emplace(config.label, Entry{std::move(state), nullptr, nullptr});
    return {};
}

// Answers from order_ rather than windows_, so the labels come in creation order.
std::vector<std::string> MemoryWindowSystem::labels() const {
    std::lock_guard lock(mutex_);
    return order_;
}

// `read` runs with the mutex held, so it should use only helpers that do not lock, such as
// monitor_of. An injected failure is reported before an unknown label.
template <class T, class Read>
Result<T> MemoryWindowSystem::read(std::string_view operation, std::string_view label, Read read) const {
    std::lock_guard lock(mutex_);
    if (auto failed = failure(operation)) return *failed;
    auto found = windows_.find(label);
    if (found == windows_.end()) return window_not_found(label);
    return read(found->second.state);
}

// Counterpart of read for updates, with the same order of checks. The state is untouched when
// either check fails; `change` itself has no way to report an error.
template <class Change>
Result<void> MemoryWindowSystem::change(std::string_view operation, std::string_view label, Change change) {
    std::lock_guard lock(mutex_);
    if (auto failed = failure(operation)) return *failed;
    auto found = windows_.find(label);
    if (found == windows_.end()) return window_not_found(label);
    change(found->second.state);
    return {};
}

Result<void> MemoryWindowSystem::show(std::string_view label) {
    return change("show", label, [](WindowState& window) { window.visible = true; });
}

Result<void> MemoryWindowSystem::hide(std::string_view label) {
    FocusChanges changes;
    {
        std::lock_guard lock(mutex_);
        if (auto failed = failure("hide")) return *failed;
        auto found = windows_.find(label);
        if (found == windows_.end()) return window_not_found(label);
        found->second.state.visible = false;
        // Focus is dropped, not passed on to another window. Hiding a window that was not focused
        // leaves `changes` empty, so no handler runs.
        if (found->second.state.focused) changes = move_focus({});
    }
    notify(changes);
    return {};
}

Result<void> MemoryWindowSystem::set_focus(std::string_view label) {
    FocusChanges changes;
    {
        std::lock_guard lock(mutex_);
        if (auto failed = failure("set_focus")) return *failed;
        // Checked here because move_focus accepts any label: an unknown one would take the focus
        // from whichever window has it.
        if (!windows_.contains(label)) return window_not_found(label);
        changes = move_focus(label);
    }
    notify(changes);
    return {};
}

// The caller holds the lock and passes the result to notify() once it is released. Only windows
// whose flag really changes are included: moving focus from one window to another gives the first
// false and the second true, while focusing the focused window again gives nothing. The order is
// that of windows_, so a gain can be reported before the matching loss.
MemoryWindowSystem::FocusChanges MemoryWindowSystem::move_focus(std::string_view label) {
    FocusChanges changes;
    for (auto& [name, entry] : windows_) {
        const bool focused = name == label;
        if (entry.state.focused == focused) continue;
        entry.state.focused = focused;
        if (entry.on_focus_change) changes.emplace_back(entry.on_focus_change, focused);
    }
    return changes;
}

// Handlers run unlocked, as a window system's signals do: they may call back into it.
void MemoryWindowSystem::notify(const FocusChanges& changes) {
    for (const auto& [handler, focused] : changes) handler(focused);
}

Result<bool> MemoryWindowSystem::is_visible(std::string_view label) const {
    return read<bool>("is_visible", label, [](const WindowState& window) { return window.visible; });
}

Result<void> MemoryWindowSystem::request_user_attention(std::string_view label) {
    return change("request_user_attention", label, [](WindowState& window) { ++window.attention_requests; });
}

// Asks the window's handler first and destroys the window unless the answer is keep_open. Keeping
// it open counts as success, so a caller cannot tell from the result whether the window is gone.
Result<void> MemoryWindowSystem::close(std::string_view label) {
    CloseRequestHandler handler;
    {
        std::lock_guard lock(mutex_);
        if (auto failed = failure("close")) return *failed;
        auto found = windows_.find(label);
        if (found == windows_.end()) return window_not_found(label);
        handler = found->second.on_close_request;
    }
    // The handler runs unlocked: it usually hides the window through this window system.
    if (handler && handler() == CloseDecision::keep_open) return {};
    // destroy looks the window up again under its own lock. If the handler has already destroyed
    // it, the result is a not-found error; a failure injected for "destroy" shows up here as well.
    return destroy(label);
}

// Removes the window without consulting its close handler, then tells the host that its page has
// ended.
Result<void> MemoryWindowSystem::destroy(std::string_view label) {
    std::function<void(const std::string&)> page_ended;
    {
        std::lock_guard lock(mutex_);
        if (auto failed = failure("destroy")) return *failed;
        auto found = windows_.find(label);
        if (found == windows_.end()) return window_not_found(label);
        // The label leaves both containers before page_ended runs, so a callback that asks for
        // labels() no longer sees it.
        windows_.erase(found);
        std::erase(order_, label);
        page_ended = host_.page_ended;
    }
    // Unlocked: what the page held is let go through this window system's callers.
    if (page_ended) page_ended(std::string(label));
    return {};
}

// Replaces any earlier handler. Injected failures are not consulted, so an unknown label is the
// only error reported here.
Result<void> MemoryWindowSystem::set_close_request_handler(std::string_view label,
                                                           CloseRequestHandler handler) {
    std::lock_guard lock(mutex_);
    auto found = windows_.find(label);
    if (found == windows_.end()) return window_not_found(label);
    found->second.on_close_request = std::move(handler);
    return {};
}

Result<PhysicalPosition> MemoryWindowSystem::outer_position(std::string_view label) const {
    return read<PhysicalPosition>("outer_position", label,
                                  [](const WindowState& window) { return window.position; });
}

Result<PhysicalPosition> MemoryWindowSystem::inner_position(std::string_view label) const {
    // Memory windows have no frame: inner and outer coincide.
    return read<PhysicalPosition>("inner_position", label,
                                  [](const WindowState& window) { return window.position; });
}

Result<PhysicalSize> MemoryWindowSystem::outer_size(std::string_view label) const {
    return read<PhysicalSize>("outer_size", label, [](const WindowState& window) { return window.size; });
}

Result<PhysicalSize> MemoryWindowSystem::inner_size(std::string_view label) const {
    return read<PhysicalSize>("inner_size", label, [](const WindowState& window) { return window.size; });
}

Result<void> MemoryWindowSystem::set_position(std::string_view label, const Position& position) {
    return change("set_position", label, [&](WindowState& window) {
        // The scale comes from the monitor the window is on before the move, not the one it moves
        // to. On a monitor at scale 2, logical (100, 50) becomes physical (200, 100); a window off
        // every monitor uses scale 1.
        auto monitor = monitor_of(window);
        window.position = to_physical(position, monitor ? monitor->scale_factor : 1.0);
    });
}

Result<void> MemoryWindowSystem::set_size(std::string_view label, const Size& size) {
    return change("set_size", label, [&](WindowState& window) {
        // The old size decides which monitor's scale applies, even if the new size would reach
        // further onto another one.
        auto monitor = monitor_of(window);
        window.size = to_physical(size, monitor ? monitor->scale_factor : 1.0);
    });
}

// Worked out from the window's present place at each call, so it can change after a move, a resize
// or set_monitors.
Result<double> MemoryWindowSystem::scale_factor(std::string_view label) const {
    return read<double>("scale_factor", label, [this](const WindowState& window) {
        auto monitor = monitor_of(window);
        return monitor ? monitor->scale_factor : 1.0;
    });
}

Result<void> MemoryWindowSystem::set_always_on_top(std::string_view label, bool always_on_top) {
    return change("set_always_on_top", label,
                  [&](WindowState& window) { window.always_on_top = always_on_top; });
}

Result<void> MemoryWindowSystem::set_skip_taskbar(std::string_view label, bool skip) {
    return change("set_skip_taskbar", label, [&](WindowState& window) { window.skip_taskbar = skip; });
}

Result<void> MemoryWindowSystem::make_panel(std::string_view label) {
    return change("make_panel", label, [](WindowState& window) {
        window.panel = true;
        // A panel also leaves the taskbar. The two flags stay separate, so a later
        // set_skip_taskbar(label, false) brings the entry back without ending the panel state.
        window.skip_taskbar = true;
    });
}

// Nothing follows a pointer here: the call is counted and the position stays as it was.
Result<void> MemoryWindowSystem::start_dragging(std::string_view label) {
    return change("start_dragging", label, [](WindowState& window) { ++window.drags; });
}

// The handler hears of later changes only; a window that already has focus is not reported on
// registration.
Result<void> MemoryWindowSystem::set_focus_change_handler(std::string_view label,
                                                          FocusChangeHandler handler) {
    std::lock_guard lock(mutex_);
    auto found = windows_.find(label);
    if (found == windows_.end()) return window_not_found(label);
    found->second.on_focus_change = std::move(handler);
    return {};
}

Result<std::vector<Monitor>> MemoryWindowSystem::monitors() const {
    std::lock_guard lock(mutex_);
    if (auto failed = failure("monitors")) return *failed;
    return monitors_;
}

// Success without a value means the window overlaps no monitor; an unknown label or an injected
// failure is an error instead.
Result<std::optional<Monitor>> MemoryWindowSystem::current_monitor(std::string_view label) const {
    return read<std::optional<Monitor>>("current_monitor", label,
                                        [this](const WindowState& window) { return monitor_of(window); });
}

Result<void> MemoryWindowSystem::evaluate_script(std::string_view label, std::string_view script) {
    // The script is not run. Its text is appended, so scripts can be read back in call order.
    return change("evaluate_script", label,
                  [&](WindowState& window) { window.scripts.emplace_back(script); });
}

// Has no result to carry an error, so injected failures do not apply and the dialog is always
// recorded.
void MemoryWindowSystem::show_error_dialog(std::string_view title, std::string_view message) {
    std::lock_guard lock(mutex_);
    dialogs_.push_back({std::string(title), std::string(message)});
}

std::vector<MemoryWindowSystem::Dialog> MemoryWindowSystem::dialogs() const {
    std::lock_guard lock(mutex_);
    return dialogs_;
}

// Windows keep their physical positions and sizes; which monitor holds them is worked out afresh
// at each query.
void MemoryWindowSystem::set_monitors(std::vector<Monitor> monitors) {
    std::lock_guard lock(mutex_);
    monitors_ = std::move(monitors);
}

// Makes later calls of `operation` return `message` until recover() is called. The name must equal
// the text the method passes to failure(), such as "set_focus"; other names have no effect. A
// second call for the same operation replaces the message.
void MemoryWindowSystem::fail(std::string operation, std::string message) {
    std::lock_guard lock(mutex_);
    failures_.insert_or_assign(std::move(operation), std::move(message));
}

void MemoryWindowSystem::recover(const std::string& operation) {
    std::lock_guard lock(mutex_);
    failures_.erase(operation);
}

// Returns a snapshot that later changes do not reach. It skips the injected failures, so state can
// be inspected while operations are made to fail.
std::optional<MemoryWindowSystem::WindowState> MemoryWindowSystem::window(std::string_view label) const {
    std::lock_guard lock(mutex_);
    auto found = windows_.find(label);
    if (found == windows_.end()) return std::nullopt;
    return found->second.state;
}

// Reports the end of a page while its window stays, with its recorded state untouched. The label
// is not checked, so the callback runs for an unknown window too.
void MemoryWindowSystem::replace_page(std::string_view window) {
    std::function<void(const std::string&)> page_ended;
    {
        std::lock_guard lock(mutex_);
        page_ended = host_.page_ended;
    }
    if (page_ended) page_ended(std::string(window));
}

// Stands in for a page calling a command and passes it to the host's dispatch. attach() must have
// supplied one first. The window label goes through unchecked, and the caller decides whether the
// call counts as local.
void MemoryWindowSystem::invoke(std::string_view window, std::string name, CommandPayload payload,
                                ReplySink sink, bool local_origin) {
    std::function<void(CommandCall)> dispatch;
    {
        std::lock_guard lock(mutex_);
        dispatch = host_.dispatch;
    }
    // Built while `name` still holds its text, since the next statement moves it into the call.
    Reply reply(name, std::move(sink));
    dispatch(CommandCall{std::move(name), std::move(payload), std::string(window), local_origin,
                         std::move(reply)});
}

// Reads failures_ without locking, so callers must hold the mutex. No value means the operation
// may go ahead.
std::optional<Error> MemoryWindowSystem::failure(std::string_view operation) const {
    auto found = failures_.find(operation);
    if (found == failures_.end()) return std::nullopt;
    return error(found->second);
}

// Callers must hold the mutex, as this reads monitors_ directly. A 400 by 300 window at (-100, 0)
// covers 300 by 300 of a monitor at the origin, an area of 90000.
std::optional<Monitor> MemoryWindowSystem::monitor_of(const WindowState& window) const {
    // The monitor holding the largest part of the window, as a window manager would place it.
    const Monitor* best = nullptr;
    std::int64_t best_area = 0;
    for (const auto& monitor : monitors_) {
        std::int64_t area =
            overlap(window.position.x, window.size.width, monitor.position.x, monitor.size.width) *
            overlap(window.position.y, window.size.height, monitor.position.y, monitor.size.height);
        // A strict comparison from zero keeps the earlier monitor on a tie and leaves a window
        // with no visible area without one.
        if (area > best_area) {
            best = &monitor;
            best_area = area;
        }
    }
    if (best == nullptr) return std::nullopt;
    return *best;
}

}  // namespace talvero::framework
