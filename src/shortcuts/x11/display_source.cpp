/*
 * Lets the GLib main loop drive the reads of an X connection. On each pass prepare runs before the
 * poll and check after it; a true answer leads to dispatch, which calls the read_events hook. The
 * callbacks find their object through the owner pointer stored beside the GSource.
 */
#include "shortcuts/x11/display_source.hpp"

#include <utility>

namespace talvero::shortcuts::x11 {

struct DisplaySource::Source {
    // Must stay first, since GLib's GSource pointer is cast straight to Source.
    GSource base;
    DisplaySource* owner;
};

const GSourceFuncs DisplaySource::kFunctions = {
    &DisplaySource::prepare, &DisplaySource::check, &DisplaySource::dispatch, nullptr, nullptr, nullptr};

DisplaySource::DisplaySource(int connection_fd, Hooks hooks) : hooks_(std::move(hooks)) {
    // GLib only reads the table; its signature lacks the const.
    source_ = reinterpret_cast<Source*>(g_source_new(const_cast<GSourceFuncs*>(&kFunctions), sizeof(Source)));
    source_->owner = this;
    fd_tag_ = g_source_add_unix_fd(&source_->base, connection_fd, G_IO_IN);
    g_source_set_name(&source_->base, "global shortcuts");
    g_source_attach(&source_->base, nullptr);
}

DisplaySource::~DisplaySource() {
    // Detaches the source from the main context, so no later pass calls back into a dead owner;
    // the unref then drops g_source_new's reference.
    g_source_destroy(&source_->base);
    g_source_unref(&source_->base);
}

gboolean DisplaySource::prepare(GSource* source, gint* timeout) {
    DisplaySource& self = *reinterpret_cast<Source*>(source)->owner;
    *timeout = self.hooks_.needs_polling() ? kPollingPeriodMs : -1;
    return self.hooks_.has_queued_events();
}

gboolean DisplaySource::check(GSource* source) {
    DisplaySource& self = *reinterpret_cast<Source*>(source)->owner;
    if ((g_source_query_unix_fd(source, self.fd_tag_) & G_IO_IN) != 0 || self.hooks_.has_queued_events()) {
        return TRUE;
    }
    // GLib's time is in microseconds: the 16 ms period is 16000, so 10000 since the last read is
    // too early.
    return self.hooks_.needs_polling() &&
           g_source_get_time(source) - self.last_read_ >= gint64{kPollingPeriodMs} * 1000;
}

gboolean DisplaySource::dispatch(GSource* source, GSourceFunc, gpointer) {
    DisplaySource& self = *reinterpret_cast<Source*>(source)->owner;
    self.last_read_ = g_source_get_time(source);
    self.hooks_.read_events();
    return G_SOURCE_CONTINUE;
}

}  // namespace talvero::shortcuts::x11
