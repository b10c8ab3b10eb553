/*
 * Puts each window on screen as a GTK toplevel around one WebKit view and links its page to the
 * host. create() builds a WindowRecord, whose address is the data of nearly all signal handlers
 * and so must not change. A page's command passes through on_command_message() to the host's
 * dispatch, and its answer returns through reply_sink() and deliver_reply() on the main thread.
 * Closing a single window, by code or by the user, ends in the "destroy" signal and forget(),
 * which drops the record. The state has no lock: apart from reply sinks, calls belong on the main
 * thread.
 */
#include "framework/gtk/gtk_window_system.hpp"

#include <gdk/gdkx.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/log.hpp"
#include "common/random_token.hpp"
#include "framework/gtk/app_origin.hpp"
#include "framework/gtk/bridge_script.hpp"
#include "framework/gtk/command_message.hpp"
#include "framework/gtk/navigation_policy.hpp"
#include "framework/gtk/x11_monitors.hpp"

namespace talvero::framework::gtk {
namespace {

// create() repeats this name as the signal's detail and the bridge script as its messageHandlers
// property; the three must agree.
constexpr const char* command_handler_name = "talvero";
constexpr const char* opener_command = "plugin:opener|open_url";

// A size in the whole pixels GTK's own calls take.
std::pair<int, int> gtk_pixels(LogicalSize size) {
    return {static_cast<int>(std::lround(size.width)), static_cast<int>(std::lround(size.height))};
}

// At scale 2, 301 physical pixels become 151 logical ones, and those 302 physical again: an odd
// count does not survive the round trip.
int to_logical(double physical, double scale) { return static_cast<int>(std::lround(physical / scale)); }
std::int32_t to_physical_pixels(int logical, double scale) {
    return static_cast<std::int32_t>(std::lround(logical * scale));
}

// A bound given for one direction only is completed with a loose one: a min_width of 400 alone
// yields 400 by 0, a max_width alone gets G_MAXSHORT as its height. Fractions are cut off, not
// rounded.
void apply_geometry_hints(GtkWindow* window, const WindowConfig& config) {
    GdkGeometry geometry{};
    int hints = 0;
    if (config.min_width || config.min_height) {
        geometry.min_width = static_cast<int>(config.min_width.value_or(0));
        geometry.min_height = static_cast<int>(config.min_height.value_or(0));
        hints |= GDK_HINT_MIN_SIZE;
    }
    if (config.max_width || config.max_height) {
        geometry.max_width = static_cast<int>(config.max_width.value_or(G_MAXSHORT));
        geometry.max_height = static_cast<int>(config.max_height.value_or(G_MAXSHORT));
        hints |= GDK_HINT_MAX_SIZE;
    }
    if (hints != 0)
        gtk_window_set_geometry_hints(window, nullptr, &geometry, static_cast<GdkWindowHints>(hints));
}

// Must run before the window is realized, since the visual is fixed from then on. Both layers have
// to be cleared: the paintable flag stops GTK from drawing the window's background, and the view
// would otherwise paint its own.
void make_transparent(GtkWidget* window, WebKitWebView* view) {
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window))) {
        gtk_widget_set_visual(window, visual);
    }
    gtk_widget_set_app_paintable(window, TRUE);
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view, &clear);
}

// GTK has no setters for these; the window manager reads them from the window's Motif hints.
void apply_window_functions(GtkWidget* window, const WindowConfig& config) {
    if (config.resizable && config.maximizable && config.minimizable && config.closable) return;
    // Once GDK_FUNC_ALL is set, the further bits name functions to take away: ALL with MAXIMIZE
    // means all but maximizing.
    int disabled = GDK_FUNC_ALL;
    if (!config.resizable) disabled |= GDK_FUNC_RESIZE;
    if (!config.maximizable) disabled |= GDK_FUNC_MAXIMIZE;
    if (!config.minimizable) disabled |= GDK_FUNC_MINIMIZE;
    if (!config.closable) disabled |= GDK_FUNC_CLOSE;
    gdk_window_set_functions(gtk_widget_get_window(window), static_cast<GdkWMFunction>(disabled));
}

// The lowest-numbered mouse button held in this state.
std::optional<int> pressed_button(GdkModifierType state) {
    constexpr GdkModifierType buttons[] = {GDK_BUTTON1_MASK, GDK_BUTTON2_MASK, GDK_BUTTON3_MASK,
                                           GDK_BUTTON4_MASK, GDK_BUTTON5_MASK};
    // GDK counts buttons from 1, hence index + 1; with the first and third held, the answer is 1.
    for (int index = 0; index < 5; ++index) {
        if (state & buttons[index]) return index + 1;
    }
    return std::nullopt;
}

}  // namespace

GtkWindowSystem::GtkWindowSystem(std::shared_ptr<EventLoop> loop, std::unique_ptr<WebContext> web)
    : loop_(std::move(loop)), web_(std::move(web)) {
    // Automation gets the oldest window still open, or null when there is none. The callback holds
    // a bare `this`, which is why the destructor takes it back.
    web_->set_automation_view(
        [this]() -> WebKitWebView* { return windows_.empty() ? nullptr : windows_.front()->view; });
}

GtkWindowSystem::~GtkWindowSystem() {
    // First of all, so that replies and jobs still queued find the weak pointer expired and leave
    // the dying object alone.
    alive_.reset();
    web_->set_automation_view({});
    // The list is emptied first, and each window's handlers are cut off before it is destroyed:
    // on_destroy() does not run, so forget() is not called for these records and the host hears no
    // page_ended.
    auto records = std::move(windows_);
    for (const auto& record : records) {
        g_signal_handlers_disconnect_by_data(record->content.get(), record.get());
        g_signal_handlers_disconnect_by_data(record->view, record.get());
        g_signal_handlers_disconnect_by_data(record->window, record.get());
        gtk_widget_destroy(record->window);
    }
}

void GtkWindowSystem::attach(WindowHost host) {
    web_->serve(host.assets);
    host_ = std::move(host);
}

// Null for an unknown label. The record sits behind a unique_ptr, so the pointer holds while other
// windows come and go, until this window is destroyed.
GtkWindowSystem::WindowRecord* GtkWindowSystem::find(std::string_view label) const {
    const auto found = std::ranges::find(
        windows_, label, [](const auto& record) { return std::string_view(record->config.label); });
    return found == windows_.end() ? nullptr : found->get();
}

// Builds the window hidden, in an order that matters: the visual before realizing, the handlers
// before the load, the record in the list before anything looks it up by label. A failure to focus
// at the end is returned although the window then exists.
Result<void> GtkWindowSystem::create(const WindowConfig& config) {
    if (find(config.label)) return error("Window " + config.label + " already exists");
    auto record = std::make_unique<WindowRecord>();
    record->system = this;
    record->config = config;
    // A key of its own for each window: the bridge script hands it to the page and
    // read_command_message() asks for it back.
    record->invoke_key = random_token();

    record->content = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
    webkit_user_content_manager_register_script_message_handler_with_reply(record->content.get(),
                                                                           command_handler_name, nullptr);
    g_signal_connect(record->content.get(), "script-message-with-reply-received::talvero",
                     G_CALLBACK(&GtkWindowSystem::on_command_message), record.get());
    // The key travels inside the script, so the pattern keeps the script, and the key with it, to
    // pages of the app origin.
    const auto app_pages = std::string(app_origin) + "/*";
    const char* const allowed[] = {app_pages.c_str(), nullptr};
    WebKitUserScript* bridge = webkit_user_script_new(
        bridge_script(config.label, record->invoke_key).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed, nullptr);
    webkit_user_content_manager_add_script(record->content.get(), bridge);
    webkit_user_script_unref(bridge);

    // Views related to the first one share its web process: two windows should not cost two browsers. A
    // related view takes its automation setting from the first one and refuses to be given it.
    if (windows_.empty()) {
        record->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_->get(),
                                                    "settings", web_->settings(), "user-content-manager",
                                                    record->content.get(), "is-controlled-by-automation",
                                                    web_->automation() ? TRUE : FALSE, nullptr));
    } else {
        record->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view",
                                                    windows_.front()->view, "settings", web_->settings(),
                                                    "user-content-manager", record->content.get(), nullptr));
    }

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    record->window = window;
    auto* gtk_window = GTK_WINDOW(window);
    gtk_window_set_title(gtk_window, config.title.c_str());
    // The window takes over the view's floating reference: record->view is a bare pointer that
    // owns nothing and ends with the window.
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(record->view));
    gtk_window_set_decorated(gtk_window, config.decorations);
    // A window GTK itself holds non-resizable takes its content's natural size, and a web view's natural
    // size is the page it last laid out: such a window grows but never shrinks again. So GTK keeps every
    // window resizable, and a window the user may not resize gets a fixed size through its hints instead.
    gtk_window_set_resizable(gtk_window, TRUE);
    gtk_window_set_deletable(gtk_window, config.closable);
    gtk_window_set_accept_focus(gtk_window, config.focusable);
    gtk_window_set_focus_on_map(gtk_window, config.focus);
    gtk_window_set_keep_above(gtk_window, config.always_on_top);
    gtk_window_set_keep_below(gtk_window, config.always_on_bottom);
    gtk_window_set_skip_taskbar_hint(gtk_window, config.skip_taskbar);
    if (config.visible_on_all_workspaces) gtk_window_stick(gtk_window);
    if (config.transparent) make_transparent(window, record->view);
    if (!config.drag_drop) gtk_drag_dest_unset(GTK_WIDGET(record->view));
    if (config.incognito)
        log_line("Window " + config.label + " keeps its storage: incognito views are not supported");
    // Order matters: for a non-resizable window apply_size() sets hints of its own, which replace
    // the limits given here.
    apply_geometry_hints(gtk_window, config);
    apply_size(*record, {config.width, config.height});
    // A position needs both coordinates; x without y is passed over and the window is centred if
    // so configured.
    if (config.x && config.y) {
        gtk_window_move(gtk_window, static_cast<int>(*config.x), static_cast<int>(*config.y));
    } else if (config.center) {
        gtk_window_set_position(gtk_window, GTK_WIN_POS_CENTER);
    }
    if (config.maximized) gtk_window_maximize(gtk_window);
    if (config.fullscreen) gtk_window_fullscreen(gtk_window);

    // Connected before the load starts, so the first page's navigation is judged and its commit is
    // reported like later ones.
    g_signal_connect(record->view, "decide-policy", G_CALLBACK(&GtkWindowSystem::on_decide_policy),
                     record.get());
    g_signal_connect(record->view, "permission-request", G_CALLBACK(&GtkWindowSystem::on_permission_request),
                     nullptr);
    g_signal_connect(record->view, "load-changed", G_CALLBACK(&GtkWindowSystem::on_load_changed),
                     record.get());
    g_signal_connect(window, "delete-event", G_CALLBACK(&GtkWindowSystem::on_delete_event), record.get());
    g_signal_connect(window, "destroy", G_CALLBACK(&GtkWindowSystem::on_destroy), record.get());
    g_signal_connect(window, "focus-in-event", G_CALLBACK(&GtkWindowSystem::on_focus_event), record.get());
    g_signal_connect(window, "focus-out-event", G_CALLBACK(&GtkWindowSystem::on_focus_event), record.get());

    gtk_widget_show(GTK_WIDGET(record->view));
    // Realizing creates the native window without showing it, which the window functions below
    // need.
    gtk_widget_realize(window);
    apply_window_functions(window, config);
    webkit_web_view_load_uri(record->view, app_url(config.url).c_str());
    auto* created = record.get();
    windows_.push_back(std::move(record));
    if (config.visible) {
        gtk_widget_show(window);
        // set_focus() searches windows_ by label, so it can only come after the push_back.
        if (config.focus) return set_focus(created->config.label);
    }
    return {};
}

// Remembers what was asked for, which set_size() compares later. The default size serves a window
// not shown before, the resize one already on screen. A fixed window needs its new hints first,
// because GTK keeps a resize within the hints in force: growing from 400 to 500 wide would stay at
// 400 under the old ones.
void GtkWindowSystem::apply_size(WindowRecord& record, LogicalSize size) {
    const auto [width, height] = gtk_pixels(size);
    auto* window = GTK_WINDOW(record.window);
    record.asked_size = {width, height};
    gtk_window_set_default_size(window, width, height);
    if (!record.config.resizable) {
        GdkGeometry fixed{};
        fixed.min_width = fixed.max_width = width;
        fixed.min_height = fixed.max_height = height;
        gtk_window_set_geometry_hints(window, nullptr, &fixed,
                                      static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
    }
    gtk_window_resize(window, width, height);
}

std::vector<std::string> GtkWindowSystem::labels() const {
    std::vector<std::string> labels;
    for (const auto& record : windows_) labels.push_back(record->config.label);
    return labels;
}

Result<void> GtkWindowSystem::show(std::string_view label) {
    return with_window(label, [&](WindowRecord& record) -> Result<void> {
        gtk_widget_show(record.window);
        return {};
    });
}

Result<void> GtkWindowSystem::hide(std::string_view label) {
    return with_window(label, [&](WindowRecord& record) -> Result<void> {
        gtk_widget_hide(record.window);
        return {};
    });
}

Result<void> GtkWindowSystem::set_focus(std::string_view label) {
    return with_window(label, [&](WindowRecord& record) -> Result<void> {
        GtkWidget* window = record.window;
        // X11 focus-stealing prevention judges the request by its timestamp: the server's own time always
        // passes.
        GdkWindow* native = gtk_widget_get_window(window);
        // The server's time is asked through a native window and costs a round trip to the X
        // server. Presenting also shows the window if it was hidden.
        const guint32 time = native ? gdk_x11_get_server_time(native) : GDK_CURRENT_TIME;
        gtk_window_present_with_time(GTK_WINDOW(window), time);
        return {};
    });
}

Result<bool> GtkWindowSystem::is_visible(std::string_view label) const {
    return with_window(label, [&](WindowRecord& record) -> Result<bool> {
        // GTK's own show flag: a minimized or covered window still counts as visible.
        return gtk_widget_get_visible(record.window) != FALSE;
    });
}

Result<void> GtkWindowSystem::request_user_attention(std::string_view label) {
    return with_window(label, [&](WindowRecord& record) -> Result<void> {
        gtk_window_set_urgency_hint(GTK_WINDOW(record.window), TRUE);
        return {};
    });
}

// Asked by close() and by the delete event alike, so both ways of closing obey the same handler;
// without one the window closes.
bool GtkWindowSystem::allow_close(WindowRecord& record) {
    return !record.on_close_request || record.on_close_request() == CloseDecision::close;
}

Result<void> GtkWindowSystem::close(std::string_view label) {
    return with_window(label, [&](WindowRecord& record) -> Result<void> {
        // Destroying emits "destroy" at once, and forget() then frees the record: nothing may use
        // it after this call.
        if (allow_close(record)) gtk_widget_destroy(record.window);
        return {};
    });
}

Result<void> GtkWindowSystem::destroy(std::string_view label) {
    return with_window(label, [&](WindowRecord& record) -> Result<void> {
        gtk_widget_destroy(record.window);
        return {};
    });
}

Result<void> GtkWindowSystem::set_close_request_handler(std::string_view label, CloseRequestHandler handler) {
    return with_window(label, [&](WindowRecord& record) -> Result<void> {
        record.on_close_request = std::move(handler);
        return {};
    });
}

Result<PhysicalPosition> GtkWindowSystem::outer_position(std::string_view label) const {
    return with_window(label, [&](WindowRecord& record) -> Result<PhysicalPosition> {
        GtkWidget* window = record.window;
        const double scale = gtk_widget_get_scale_factor(window);
        // The frame exists only once the window is mapped; before that GTK's own position has to
        // do. GDK counts in logical pixels: at scale 2, a frame at x 100 is reported as 200.
        if (gtk_widget_get_mapped(window)) {
            GdkRectangle frame;
            gdk_window_get_frame_extents(gtk_widget_get_window(window), &frame);
            return PhysicalPosition{to_physical_pixels(frame.x, scale), to_physical_pixels(frame.y, scale)};
        }
        int x = 0, y = 0;
        gtk_window_get_position(GTK_WINDOW(window), &x, &y);
        return PhysicalPosition{to_physical_pixels(x, scale), to_physical_pixels(y, scale)};
    });
}

Result<PhysicalPosition> GtkWindowSystem::inner_position(std::string_view label) const {
    return with_window(label, [&](WindowRecord& record) -> Result<PhysicalPosition> {
        GtkWidget* window = record.window;
        // The content's corner lies inside the frame: under a title bar 30 pixels high at scale 1,
        // an outer y of 100 goes with an inner y of 130. Unmapped, there is no frame to tell apart
        // and both answers are the same.
        if (!gtk_widget_get_mapped(window)) return outer_position(label);
        const double scale = gtk_widget_get_scale_factor(window);
        int x = 0, y = 0;
        gdk_window_get_origin(gtk_widget_get_window(window), &x, &y);
        return PhysicalPosition{to_physical_pixels(x, scale), to_physical_pixels(y, scale)};
    });
}

Result<PhysicalSize> GtkWindowSystem::outer_size(std::string_view label) const {
    return with_window(label, [&](WindowRecord& record) -> Result<PhysicalSize> {
        GtkWidget* window = record.window;
        // Positions fall back from inner to outer, sizes from outer to inner; neither fallback
        // leads back, so they cannot call each other forever.
        if (!gtk_widget_get_mapped(window)) return inner_size(label);
        const double scale = gtk_widget_get_scale_factor(window);
        GdkRectangle frame;
        gdk_window_get_frame_extents(gtk_widget_get_window(window), &frame);
        return PhysicalSize{static_cast<std::uint32_t>(to_physical_pixels(frame.width, scale)),
                            static_cast<std::uint32_t>(to_physical_pixels(frame.height, scale))};
    });
}

Result<PhysicalSize> GtkWindowSystem::inner_size(std::string_view label) const {
    return with_window(label, [&](WindowRecord& record) -> Result<PhysicalSize> {
        GtkWidget* window = record.window;
        const double scale = gtk_widget_get_scale_factor(window);
        int width = 0, height = 0;
        gtk_window_get_size(GTK_WINDOW(window), &width, &height);
        return PhysicalSize{static_cast<std::uint32_t>(to_physical_pixels(width, scale)),
                            static_cast<std::uint32_t>(to_physical_pixels(height, scale))};
    });
}

Result<void> GtkWindowSystem::set_position(std::string_view label, const Position& position) {
    return with_window(label, [&](WindowRecord& record) -> Result<void> {
        GtkWidget* window = record.window;
        const double scale = gtk_widget_get_scale_factor(window);
        // The position may be logical or physical; bringing it to physical first gives both one
        // path, and the division by the scale then yields what gtk_window_move takes.
        const auto physical = to_physical(position, scale);
        gtk_window_move(GTK_WINDOW(window), to_logical(physical.x, scale), to_logical(physical.y, scale));
        return {};
    });
}

Result<void> GtkWindowSystem::set_size(std::string_view label, const Size& size) {
    return with_window(label, [&](WindowRecord& record) -> Result<void> {
        const double scale = gtk_widget_get_scale_factor(record.window);
        const auto physical = to_physical(size, scale);
        const LogicalSize logical{physical.width / scale, physical.height / scale};
        // Asking for the size the window has and was last asked for would only lay the window and its page
        // out anew, which holds up the page's thread; a size still on its way, or one the window manager
        // changed since, is asked for again.
        const auto wanted = gtk_pixels(logical);
        std::pair<int, int> current{0, 0};
        gtk_window_get_size(GTK_WINDOW(record.window), &current.first, &current.second);
        // Asked for 800 by 600 and now 800 by 600, the same request does nothing; after the user
        // has dragged the window to 900 by 600 it goes through.
        if (wanted == record.asked_size && wanted == current) return {};
        apply_size(record, logical);
        return {};
    });
}

Result<double> GtkWindowSystem::scale_factor(std::string_view label) const {
    return with_window(label, [&](WindowRecord& record) -> Result<double> {
        // GTK 3 knows whole scale factors only, so this is 1 or 2 but not 1.5.
        return static_cast<double>(gtk_widget_get_scale_factor(record.window));
    });
}

Result<void> GtkWindowSystem::set_always_on_top(std::string_view label, bool always_on_top) {
    return with_window(label, [&](WindowRecord& record) -> Result<void> {
        gtk_window_set_keep_above(GTK_WINDOW(record.window), always_on_top);
        return {};
    });
}

Result<void> GtkWindowSystem::set_skip_taskbar(std::string_view label, bool skip) {
    return with_window(label, [&](WindowRecord& record) -> Result<void> {
        gtk_window_set_skip_taskbar_hint(GTK_WINDOW(record.window), skip);
        return {};
    });
}

Result<void> GtkWindowSystem::make_panel(std::string_view label) {
    return with_window(label, [&](WindowRecord& record) -> Result<void> {
        auto* window = GTK_WINDOW(record.window);
        // The window manager reads the type and the focus rule when the window is mapped; the panel is
        // converted while still hidden.
        gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_UTILITY);
        gtk_window_set_skip_taskbar_hint(window, TRUE);
        gtk_window_set_skip_pager_hint(window, TRUE);
        gtk_window_stick(window);
        // The panel can take the focus when the user clicks it, yet being shown does not pull the
        // focus from the window in use.
        gtk_window_set_accept_focus(window, TRUE);
        gtk_window_set_focus_on_map(window, FALSE);
        return {};
    });
}

Result<void> GtkWindowSystem::start_dragging(std::string_view label) {
    return with_window(label, [&](WindowRecord& record) -> Result<void> {
        GdkWindow* native = gtk_widget_get_window(record.window);
        if (!native || !gtk_widget_get_mapped(record.window))
            return error("Window " + record.config.label + " is not shown");
        GdkDevice* pointer =
            gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(native)));
        GdkModifierType state{};
        gdk_device_get_state(pointer, native, nullptr, &state);
        // The command arrives some time after the press, so the button is read afresh: it may have
        // been released by now, and a move drag needs one that is down.
        const auto button = pressed_button(state);
        if (!button) return error("No mouse button is pressed");
        int x = 0, y = 0;
        gdk_device_get_position(pointer, nullptr, &x, &y);
        // Without a window manager that moves windows itself, GDK moves the window by grabbing the pointer.
        gtk_window_begin_move_drag(GTK_WINDOW(record.window), *button, x, y, GDK_CURRENT_TIME);
        return {};
    });
}

Result<void> GtkWindowSystem::set_focus_change_handler(std::string_view label, FocusChangeHandler handler) {
    return with_window(label, [&](WindowRecord& record) -> Result<void> {
        record.on_focus_change = std::move(handler);
        return {};
    });
}

Result<std::vector<Monitor>> GtkWindowSystem::monitors() const {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return error("No X11 display");
    const double scale = gdk_window_get_scale_factor(gdk_get_default_root_window());
    return x11_monitors(GDK_DISPLAY_XDISPLAY(display), scale);
}

Result<std::optional<Monitor>> GtkWindowSystem::current_monitor(std::string_view label) const {
    const auto position = outer_position(label);
    if (!position) return error(position.error());
    const auto size = outer_size(label);
    if (!size) return error(size.error());
    const auto all = monitors();
    if (!all) return error(all.error());
    return monitor_holding(*all, *position, *size);
}

Result<void> GtkWindowSystem::evaluate_script(std::string_view label, std::string_view script) {
    return with_window(label, [&](WindowRecord& record) -> Result<void> {
        // The length is passed because a string_view need not end in a zero byte. With no
        // callback, success means the script was handed over: its result and its errors go
        // unreported.
        webkit_web_view_evaluate_javascript(record.view, script.data(), static_cast<gssize>(script.size()),
                                            nullptr, nullptr, nullptr, nullptr, nullptr);
        return {};
    });
}

void GtkWindowSystem::show_error_dialog(std::string_view title, std::string_view message) {
    const std::string heading(title);
    // The "%s" keeps a percent sign in the text from being read as a format.
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                               GTK_BUTTONS_CLOSE, "%s", heading.c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", std::string(message).c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), heading.c_str());
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    // Runs a nested main loop: the call returns once the dialog is answered, while posted jobs and
    // window events go on meanwhile.
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}

// The sink may be called from any thread and may outlive the window or this object. It holds only
// a weak mark of life and names the window by label and id, so the record is looked up anew on the
// main thread instead of being kept as a pointer.
ReplySink GtkWindowSystem::reply_sink(const std::string& label, std::uint64_t id) {
    return [loop = loop_, alive = std::weak_ptr<bool>(alive_), self = this, label, id](ReplyOutcome outcome) {
        auto deliver = [alive, self, label, id, outcome = std::move(outcome)] {
            if (alive.lock()) self->deliver_reply(label, id, outcome);
        };
        if (loop->is_main_thread()) {
            deliver();
        } else {
            // Once the loop has ended, post() refuses the job and the reply is dropped.
            loop->post(std::move(deliver));
        }
    };
}

// A reply for a window that is gone, or for a page that was replaced by a reload, finds no pending entry
// (the window's entries went with it) and is dropped.
void GtkWindowSystem::deliver_reply(const std::string& label, std::uint64_t id, const ReplyOutcome& outcome) {
    // Ids are counted over all windows, so a late answer for a closed window finds nothing in a
    // new one with the same label.
    auto* record = find(label);
    if (!record) return;
    const auto found = record->pending.find(id);
    if (found == record->pending.end()) return;
    const auto pending = std::move(found->second);
    // Erased before answering, so a second outcome for the same id finds nothing.
    record->pending.erase(found);
    // Both outcomes go to the page as JSON text; bad UTF-8 is replaced, since a throw here would
    // leave the page's call unanswered.
    const auto text = outcome.value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (outcome.success) {
        const auto value = GObjectPtr<JSCValue>::adopt(jsc_value_new_string(pending.js.get(), text.c_str()));
        webkit_script_message_reply_return_value(pending.reply.get(), value.get());
    } else {
        webkit_script_message_reply_return_error_message(pending.reply.get(), text.c_str());
    }
}

gboolean GtkWindowSystem::on_command_message(WebKitUserContentManager*, JSCValue* message,
                                             WebKitScriptMessageReply* reply, gpointer data) {
    auto* record = static_cast<WindowRecord*>(data);
    auto* self = record->system;
    // A copy, since the record may be gone by the time the label is used.
    const std::string label = record->config.label;
    const auto id = self->next_reply_id_++;
    // Filed before the dispatch, because the host may answer within the call. The added references
    // keep reply and script context alive after the signal returns.
    record->pending.emplace(id, PendingReply{decltype(PendingReply::reply)::share(reply),
                                             GObjectPtr<JSCContext>::share(jsc_value_get_context(message))});

    // A value with no JSON form gives null and is read as empty text, which is refused as an
    // invalid message.
    const std::unique_ptr<char, GFreeDeleter> json(jsc_value_to_json(message, 0));
    const char* page = webkit_web_view_get_uri(record->view);
    auto read = read_command_message(json ? json.get() : "", record->invoke_key, page && is_app_origin(page));
    if (!read) {
        self->deliver_reply(label, id, {false, Json(read.error())});
        return TRUE;
    }
    auto sink = self->reply_sink(label, id);
    if (!self->host_.dispatch) {
        sink({false, Json("Command " + read->name + " not found")});
        return TRUE;
    }
    // The call may destroy this very window: nothing here touches the record after it.
    Reply answer(read->name, std::move(sink));
    self->host_.dispatch(
        CommandCall{std::move(read->name), std::move(read->args), label, true, std::move(answer)});
    return TRUE;
}

void GtkWindowSystem::open_externally(const std::string& label, const std::string& uri) {
    // Posted instead of called, so that WebKit's policy signal is over before the host runs a
    // command that might destroy the window.
    loop_->post([alive = std::weak_ptr<bool>(alive_), self = this, label, uri] {
        if (!alive.lock() || !self->host_.dispatch) return;
        Reply reply(opener_command, [uri](ReplyOutcome outcome) {
            if (!outcome.success)
                log_line("Failed to open " + uri + " outside the app: " +
                         outcome.value.dump(-1, ' ', false, Json::error_handler_t::replace));
        });
        self->host_.dispatch(CommandCall{opener_command, Json{{"url", uri}}, label, true, std::move(reply)});
    });
}

gboolean GtkWindowSystem::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                           WebKitPolicyDecisionType type, gpointer data) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        return FALSE;
    }
    auto* record = static_cast<WindowRecord*>(data);
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const auto verdict = navigation_verdict(uri, webkit_navigation_action_is_user_gesture(action) != FALSE);
    // The app opens no windows of its own from a page.
    if (verdict == NavigationVerdict::load && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
        return FALSE;
    // A new-window request ends here even when its address may load: the page stays where it is
    // and no window opens.
    webkit_policy_decision_ignore(decision);
    if (verdict == NavigationVerdict::open_externally)
        record->system->open_externally(record->config.label, uri);
    return TRUE;
}

gboolean GtkWindowSystem::on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
    // The host records the microphone itself: no page needs a microphone, a camera, the screen, the
    // location or notifications, so every request, from any page or frame, is refused.
    webkit_permission_request_deny(request);
    return TRUE;
}

void GtkWindowSystem::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    // Committed, the new page has replaced the old one, whose scripts run no more; the new page's first
    // command comes after this signal. Changes of the address within the page (the router's) are no loads.
    if (event != WEBKIT_LOAD_COMMITTED) return;
    auto* record = static_cast<WindowRecord*>(data);
    // Sent for the first page of a window as well, when no earlier page has ended.
    if (record->system->host_.page_ended) record->system->host_.page_ended(record->config.label);
}

gboolean GtkWindowSystem::on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
    auto* record = static_cast<WindowRecord*>(data);
    // TRUE stops GTK from destroying the window, so the answer is the reverse of allow_close().
    return record->system->allow_close(*record) ? FALSE : TRUE;
}

gboolean GtkWindowSystem::on_focus_event(GtkWidget*, GdkEventFocus* event, gpointer data) {
    auto* record = static_cast<WindowRecord*>(data);
    // A copy: the handler may replace itself.
    if (auto handler = record->on_focus_change) handler(event->in != 0);
    return FALSE;
}

void GtkWindowSystem::on_destroy(GtkWidget*, gpointer data) {
    auto* record = static_cast<WindowRecord*>(data);
    record->system->forget(record);
}

void GtkWindowSystem::forget(WindowRecord* record) {
    // View and content manager may outlast the record by a little; a signal from them would then
    // reach freed memory.
    g_signal_handlers_disconnect_by_data(record->content.get(), record);
    g_signal_handlers_disconnect_by_data(record->view, record);
    // Copied, because the next line frees the record, and its pending replies with it.
    const std::string label = record->config.label;
    std::erase_if(windows_, [record](const auto& kept) { return kept.get() == record; });
    // Told last: the window is already off the list, so the host may create another with the same
    // label from here.
    if (host_.page_ended) host_.page_ended(label);
}

}  // namespace talvero::framework::gtk
