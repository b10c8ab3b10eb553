/*
 * Ties the claim's socket to the GLib main loop: init stores the app handle and adds a watch, and
 * each readable event then tries to take a request and runs the callback with that handle. The
 * watch holds a raw pointer to the plugin, so the destructor must remove it.
 */
#include "framework/gtk/single_instance_plugin.hpp"

#include <glib-unix.h>

#include <utility>

namespace talvero::framework::gtk {

SingleInstancePlugin::SingleInstancePlugin(SingleInstance instance, ComeForward come_forward)
    : instance_(std::move(instance)), come_forward_(std::move(come_forward)) {}

SingleInstancePlugin::~SingleInstancePlugin() {
    // GLib source ids are above zero, so zero means no watch was added.
    if (watch_ != 0) g_source_remove(watch_);
}

Result<void> SingleInstancePlugin::init(const AppHandle& app) {
    // Stored before the watch exists, because on_readable dereferences it.
    app_ = app;
    if (instance_.socket_fd() < 0) return {};
    // On the default main context: the one the application's event loop turns.
    watch_ = g_unix_fd_add(instance_.socket_fd(), G_IO_IN, &SingleInstancePlugin::on_readable, this);
    return {};
}

gboolean SingleInstancePlugin::on_readable(gint, GIOCondition, gpointer self) {
    auto& plugin = *static_cast<SingleInstancePlugin*>(self);
    if (plugin.instance_.take_request()) plugin.come_forward_(*plugin.app_);
    // The watch stays even when no request was taken; removing it here would leave watch_ naming a
    // dead source.
    return G_SOURCE_CONTINUE;
}

}  // namespace talvero::framework::gtk
