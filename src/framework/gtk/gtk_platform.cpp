/*
 * Starts GTK on X11 and assembles the platform: the web context, then the event loop, then the
 * window system that holds both.
 */
#include "framework/gtk/gtk_platform.hpp"

#include <gtk/gtk.h>

#include <cstdlib>

#include "common/log.hpp"
#include "framework/gtk/automation.hpp"
#include "framework/gtk/gtk_event_loop.hpp"
#include "framework/gtk/gtk_window_system.hpp"
#include "framework/gtk/web_context.hpp"

namespace talvero::framework::gtk {

Result<Platform> desktop_platform(const std::filesystem::path& data_dir) {
    // Takes effect only before GTK opens the display, so it precedes gtk_init_check.
    gdk_set_allowed_backends("x11");
    if (!g_get_prgname()) g_set_prgname("talvero");
    if (!gtk_init_check(nullptr, nullptr)) {
        return error(
            "Failed to open the X11 display: Talvero needs an X11 session or Xwayland (is DISPLAY set?)");
    }
    std::optional<std::uint16_t> automation_port;
    // An empty value counts as unset; a bad one is logged and startup goes on without automation.
    if (const char* text = std::getenv(automation_port_variable); text && *text) {
        automation_port = parse_automation_port(text);
        if (!automation_port) {
            log_line(std::string(automation_port_variable) + " is not a port number: " + text +
                     "; automation stays off");
        }
    }
    auto web = WebContext::create(data_dir, automation_port);
    if (!web) return error(web.error());
    auto loop = std::make_shared<GtkEventLoop>();
    // The loop is shared, since the window system posts to it.
    auto windows = std::make_shared<GtkWindowSystem>(loop, std::move(*web));
    return Platform{std::move(loop), std::move(windows)};
}

}  // namespace talvero::framework::gtk
