#pragma once

#include <glib.h>

#include <functional>

namespace talvero::shortcuts::x11 {

// Watches an X connection on the default GLib main context, the one the application's event loop runs:
// `read_events` runs on that loop's thread whenever the connection's socket has data or Xlib holds events it
// read already (while waiting for a reply, say), which the socket alone would not show.
class DisplaySource {
public:
    DisplaySource(int connection_fd, std::function<bool()> has_queued_events, std::function<void()> read_events);
    ~DisplaySource();
    DisplaySource(const DisplaySource&) = delete;
    DisplaySource& operator=(const DisplaySource&) = delete;

private:
    struct Source;
    static gboolean prepare(GSource* source, gint* timeout);
    static gboolean check(GSource* source);
    static gboolean dispatch(GSource* source, GSourceFunc, gpointer);

    static const GSourceFuncs kFunctions;

    std::function<bool()> has_queued_events_;
    std::function<void()> read_events_;
    Source* source_;
    gpointer fd_tag_;
};

}  // namespace talvero::shortcuts::x11
