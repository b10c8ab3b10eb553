#pragma once

#include <glib.h>

#include <functional>

namespace talvero::shortcuts::x11 {

// Watches an X connection on the default GLib main context, the one the application's event loop runs.
// `read_events` runs on that loop's thread whenever the connection's socket has data or Xlib holds events it
// read already (while waiting for a reply, say), which the socket alone would not show; and, while
// `needs_polling` answers true, also once per polling period without any event.
class DisplaySource {
public:
    struct Hooks {
        std::function<bool()> has_queued_events;
        std::function<bool()> needs_polling;
        std::function<void()> read_events;
    };

    static constexpr gint kPollingPeriodMs = 16;

    DisplaySource(int connection_fd, Hooks hooks);
    ~DisplaySource();
    DisplaySource(const DisplaySource&) = delete;
    DisplaySource& operator=(const DisplaySource&) = delete;

private:
    struct Source;
    static gboolean prepare(GSource* source, gint* timeout);
    static gboolean check(GSource* source);
    static gboolean dispatch(GSource* source, GSourceFunc, gpointer);

    static const GSourceFuncs kFunctions;

    Hooks hooks_;
    Source* source_;
    gpointer fd_tag_;
    // When read_events last ran, in GLib's monotonic microseconds.
    gint64 last_read_ = 0;
};

}  // namespace talvero::shortcuts::x11
