#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/window_system.hpp"

namespace talvero::framework {

// A window system that keeps windows as records in memory: for unit tests of code that drives windows.
// Tests read back what the code did, inject failures and monitors, and play a page sending commands.
class MemoryWindowSystem final : public WindowSystem {
public:
    // What a test can read back about one window.
    struct WindowState {
        WindowConfig config;
        bool visible = false;
        bool focused = false;
        bool always_on_top = false;
        bool skip_taskbar = false;
        bool panel = false;
        PhysicalPosition position;
        PhysicalSize size;
        int attention_requests = 0;
        int drags = 0;
        std::vector<std::string> scripts;
    };

    MemoryWindowSystem();

    void attach(WindowHost host) override;
    Result<void> create(const WindowConfig& config) override;
    std::vector<std::string> labels() const override;
    Result<void> show(std::string_view label) override;
    Result<void> hide(std::string_view label) override;
    Result<void> set_focus(std::string_view label) override;
    Result<bool> is_visible(std::string_view label) const override;
    Result<void> request_user_attention(std::string_view label) override;
    Result<void> close(std::string_view label) override;
    Result<void> destroy(std::string_view label) override;
    Result<void> set_close_request_handler(std::string_view label, CloseRequestHandler handler) override;
    Result<PhysicalPosition> outer_position(std::string_view label) const override;
    Result<PhysicalPosition> inner_position(std::string_view label) const override;
    Result<PhysicalSize> outer_size(std::string_view label) const override;
    Result<PhysicalSize> inner_size(std::string_view label) const override;
    Result<void> set_position(std::string_view label, const Position& position) override;
    Result<void> set_size(std::string_view label, const Size& size) override;
    Result<double> scale_factor(std::string_view label) const override;
    Result<void> set_always_on_top(std::string_view label, bool always_on_top) override;
    Result<void> set_skip_taskbar(std::string_view label, bool skip) override;
    Result<void> make_panel(std::string_view label) override;
    Result<void> start_dragging(std::string_view label) override;
    Result<void> set_focus_change_handler(std::string_view label, FocusChangeHandler handler) override;
    Result<std::vector<Monitor>> monitors() const override;
    Result<std::optional<Monitor>> current_monitor(std::string_view label) const override;
    Result<void> evaluate_script(std::string_view label, std::string_view script) override;
    // Notes the dialog and returns at once, as if the user had closed it.
    void show_error_dialog(std::string_view title, std::string_view message) override;

    struct Dialog {
        std::string title;
        std::string message;
    };
    // The dialogs shown, in order.
    std::vector<Dialog> dialogs() const;

    // Starts with one primary monitor of 1920 x 1080 at scale factor 1.
    void set_monitors(std::vector<Monitor> monitors);
    // Makes every later call of the named operation ("show", "monitors", "create", ...) fail with this
    // text, until recover() is called for it.
    void fail(std::string operation, std::string message);
    void recover(const std::string& operation);

    // A copy of the window's record, or no value when it is not open.
    std::optional<WindowState> window(std::string_view label) const;
    // Plays the window's page being replaced by another (a reload); call it on the main thread.
    void replace_page(std::string_view window);
    // Plays the window's page sending a command; call it on the main thread.
    void invoke(std::string_view window, std::string name, CommandPayload payload, ReplySink sink,
                bool local_origin = true);

private:
    struct Entry {
        WindowState state;
        CloseRequestHandler on_close_request;
        FocusChangeHandler on_focus_change;
    };
    // A window's focus handler with what happened to it, to be run once the lock is released.
    using FocusChanges = std::vector<std::pair<FocusChangeHandler, bool>>;

    // Gives the focus to the window of this label (none: to no window) and answers whose focus changed.
    FocusChanges move_focus(std::string_view label);
    static void notify(const FocusChanges& changes);

    std::optional<Error> failure(std::string_view operation) const;
    std::optional<Monitor> monitor_of(const WindowState& state) const;
    template <class T, class Read>
    Result<T> read(std::string_view operation, std::string_view label, Read read) const;
    template <class Change>
    Result<void> change(std::string_view operation, std::string_view label, Change change);

    mutable std::mutex mutex_;
    WindowHost host_;
    std::vector<std::string> order_;
    std::map<std::string, Entry, std::less<>> windows_;
    std::vector<Monitor> monitors_;
    std::map<std::string, std::string, std::less<>> failures_;
    std::vector<Dialog> dialogs_;
};

}  // namespace talvero::framework
