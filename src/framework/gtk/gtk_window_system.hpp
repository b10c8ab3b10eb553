/*
 * Keeps one record per window and finds it by label, so that window operations act on GTK and
 * WebKit objects the caller never sees. Signals come back through static callbacks, most of which
 * take a gpointer to the record. Command replies can be asynchronous: a pending reply waits in its
 * window's record under a number, and label and number together lead back to it.
 */
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "framework/event_loop.hpp"
#include "framework/gtk/gobject_ptr.hpp"
#include "framework/gtk/web_context.hpp"
#include "framework/window_system.hpp"

namespace talvero::framework::gtk {

// GTK3 windows on X11, each holding one WebKit view of the app origin. Each view has a content manager of
// its own, so the manager a command message arrives on names the window that sent it.
class GtkWindowSystem final : public WindowSystem {
public:
    GtkWindowSystem(std::shared_ptr<EventLoop> loop, std::unique_ptr<WebContext> web);
    ~GtkWindowSystem() override;
    // Records point back at the system that holds them, so a copy would have records leading to
    // the wrong object. Declaring these also rules out implicit moves.
    GtkWindowSystem(const GtkWindowSystem&) = delete;
    GtkWindowSystem& operator=(const GtkWindowSystem&) = delete;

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
    void show_error_dialog(std::string_view title, std::string_view message) override;

private:
    // WebKitScriptMessageReply is a boxed type and not a GObject, so its pointer needs its own ref
    // and unref functions.
    struct PendingReply {
        GObjectPtr<WebKitScriptMessageReply, webkit_script_message_reply_ref,
                   webkit_script_message_reply_unref>
            reply;
        // A reply value is a JSCValue, which has to be created in a JavaScript context, so the
        // context is held until the answer is ready.
        GObjectPtr<JSCContext> js;
    };
    struct WindowRecord {
        // Not owned. Static callbacks have no this and reach the window system through it.
        GtkWindowSystem* system;
        WindowConfig config;
        GtkWidget* window = nullptr;
        WebKitWebView* view = nullptr;
        GObjectPtr<WebKitUserContentManager> content;
        std::string invoke_key;
        CloseRequestHandler on_close_request;
        FocusChangeHandler on_focus_change;
        std::map<std::uint64_t, PendingReply> pending;
        // The size last asked of GTK, in its pixels; the window may not have reached it yet.
        std::pair<int, int> asked_size{0, 0};
    };

    // Null when no window has the label. The record stays mutable although the method is const,
    // because constness does not pass through unique_ptr.
    WindowRecord* find(std::string_view label) const;
    // Runs the operation on the window's record, or fails with "Window {label} not found".
    template <class Operation>
    auto with_window(std::string_view label, Operation operation) const
        -> decltype(operation(std::declval<WindowRecord&>())) {
        // The operation's return type becomes the result type, so it must be one that error()
        // converts to, such as Result<double>.
        if (auto* record = find(label)) return operation(*record);
        return error("Window " + std::string(label) + " not found");
    }
    // Takes logical units, so a physical size must be divided by the scale factor first: 1600 by
    // 1200 at scale 2 is 800 by 600.
    void apply_size(WindowRecord& record, LogicalSize size);
    void forget(WindowRecord* record);
    bool allow_close(WindowRecord& record);
    // Carries the label and number instead of a record pointer, which would dangle if the window
    // went away before the answer came.
    ReplySink reply_sink(const std::string& label, std::uint64_t id);
    void deliver_reply(const std::string& label, std::uint64_t id, const ReplyOutcome& outcome);
    void open_externally(const std::string& label, const std::string& uri);

    // WebKit allows an answer after this returns only if the handler takes its own reference to
    // the reply.
    static gboolean on_command_message(WebKitUserContentManager* content, JSCValue* message,
                                       WebKitScriptMessageReply* reply, gpointer record);
    static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer record);
    static gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                                          gpointer unused);
    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer record);
    // Returning TRUE keeps the window open; FALSE lets GTK go on to destroy it.
    static gboolean on_delete_event(GtkWidget* window, GdkEvent* event, gpointer record);
    static void on_destroy(GtkWidget* window, gpointer record);
    static gboolean on_focus_event(GtkWidget* window, GdkEventFocus* event, gpointer record);

    std::shared_ptr<EventLoop> loop_;
    std::unique_ptr<WebContext> web_;
    WindowHost host_;
    // Held by pointer so that a record's address, given to signals as user data, survives growth
    // of the vector.
    std::vector<std::unique_ptr<WindowRecord>> windows_;
    // Shared by all windows, so a late answer numbered 7 for a closed window cannot match a
    // request of a new window with the same label.
    std::uint64_t next_reply_id_ = 1;
    // Jobs posted to the main loop check it before touching the window system.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace talvero::framework::gtk
