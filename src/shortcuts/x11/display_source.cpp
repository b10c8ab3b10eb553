#include "shortcuts/x11/display_source.hpp"

#include <utility>

namespace talvero::shortcuts::x11 {

struct DisplaySource::Source {
    GSource base;
    DisplaySource* owner;
};

const GSourceFuncs DisplaySource::kFunctions = {&DisplaySource::prepare, &DisplaySource::check,
                                                &DisplaySource::dispatch, nullptr, nullptr, nullptr};

DisplaySource::DisplaySource(int connection_fd, std::function<bool()> has_queued_events,
                             std::function<void()> read_events)
    : has_queued_events_(std::move(has_queued_events)), read_events_(std::move(read_events)) {
    // GLib only reads the table; its signature lacks the const.
    source_ = reinterpret_cast<Source*>(g_source_new(const_cast<GSourceFuncs*>(&kFunctions), sizeof(Source)));
    source_->owner = this;
    fd_tag_ = g_source_add_unix_fd(&source_->base, connection_fd, G_IO_IN);
    g_source_set_name(&source_->base, "global shortcuts");
    g_source_attach(&source_->base, nullptr);
}

DisplaySource::~DisplaySource() {
    g_source_destroy(&source_->base);
    g_source_unref(&source_->base);
}

gboolean DisplaySource::prepare(GSource* source, gint* timeout) {
    *timeout = -1;
    return reinterpret_cast<Source*>(source)->owner->has_queued_events_();
}

gboolean DisplaySource::check(GSource* source) {
    auto* self = reinterpret_cast<Source*>(source);
    return (g_source_query_unix_fd(source, self->owner->fd_tag_) & G_IO_IN) != 0 ||
           self->owner->has_queued_events_();
}

gboolean DisplaySource::dispatch(GSource* source, GSourceFunc, gpointer) {
    reinterpret_cast<Source*>(source)->owner->read_events_();
    return G_SOURCE_CONTINUE;
}

}  // namespace talvero::shortcuts::x11
