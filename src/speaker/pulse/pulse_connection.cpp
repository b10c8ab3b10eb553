/*
 * Wraps libpulse's asynchronous calls so that callers can make them as plain blocking ones. A
 * threaded main loop runs the callbacks, while the calling thread holds the loop's lock, starts a
 * request and sleeps in wait_until until a callback signals. Server queries go through finish,
 * which waits and then releases the operation, and their callbacks fill a Query on the caller's
 * stack. The timed_out_ flag links the wait to last_error, which reports a timeout ahead of
 * libpulse's own error.
 */
#include "speaker/pulse/pulse_connection.hpp"

namespace talvero::speaker::pulse {

namespace {

// Keeps a missing text (nullopt) distinct from one that is present but empty.
std::optional<std::string> optional_text(const char* text) {
    return text ? std::optional<std::string>(text) : std::nullopt;
}

// The 0 means the callback does not wait for the woken thread to accept the signal, so the loop
// thread carries on at once.
void signal_loop(pa_threaded_mainloop* mainloop) { pa_threaded_mainloop_signal(mainloop, 0); }

}  // namespace

PulseConnection::PulseConnection() = default;

PulseConnection::~PulseConnection() {
    // The thread is stopped first, so the context can be torn down without the lock. The context
    // goes before the main loop because it was built on that loop's API. The null checks cover a
    // connection that connect abandoned half built.
    stop_loop();
    if (context_) {
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    if (mainloop_) pa_threaded_mainloop_free(mainloop_);
}

void PulseConnection::stop_loop() {
    // Stopping joins the loop thread, so the caller must not hold the lock: a callback waiting for
    // it would never finish. PulseCaptureStream calls this before the destructor here calls it
    // again.
    if (mainloop_) pa_threaded_mainloop_stop(mainloop_);
}

Result<std::unique_ptr<PulseConnection>> PulseConnection::connect() {
    std::unique_ptr<PulseConnection> connection(new PulseConnection());
    connection->mainloop_ = pa_threaded_mainloop_new();
    if (!connection->mainloop_) return error("Failed to create the PulseAudio main loop");
    connection->context_ = pa_context_new(pa_threaded_mainloop_get_api(connection->mainloop_), "Talvero");
    if (!connection->context_) return error("Failed to create the PulseAudio context");
    // Without this signal the wait for the ready state below would sleep until its timer fired.
    // PulseCaptureStream later puts its own callback in this place, which signals as well.
    pa_context_set_state_callback(
        connection->context_,
        [](pa_context*, void* mainloop) { signal_loop(static_cast<pa_threaded_mainloop*>(mainloop)); },
        connection->mainloop_);
    if (pa_threaded_mainloop_start(connection->mainloop_) < 0) {
        return error("Failed to start the PulseAudio main loop");
    }

    // Declared after the connection, so on an early return the lock is released before the
    // connection's destructor stops the loop.
    Lock lock(connection->mainloop_);
    // No autospawn: a desktop without a running sound server gets an error, not a server started for it.
    if (pa_context_connect(connection->context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        return error(connection->last_error());
    }
    pa_context* context = connection->context_;
    if (!connection->wait_until([context] { return pa_context_get_state(context) == PA_CONTEXT_READY; })) {
        return error(connection->last_error());
    }
    return connection;
}

bool PulseConnection::wait_until(const std::function<bool()>& done) {
    // Cleared for each wait, so that last_error does not report the timeout of an earlier one.
    timed_out_ = false;
    pa_time_event* timer = pa_context_rttime_new(
        context_, pa_rtclock_now() + static_cast<pa_usec_t>(kTimeout.count()) * PA_USEC_PER_MSEC,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
            auto* connection = static_cast<PulseConnection*>(self);
            connection->timed_out_ = true;
            signal_loop(connection->mainloop_);
        },
        this);

    bool satisfied = false;
    for (;;) {
        // Tested before the timeout and the context state, so a condition that comes true just as
        // the timer fires still counts as met.
        if (done()) {
            satisfied = true;
            break;
        }
        if (timed_out_ || !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) break;
        // Releases the lock while asleep, which lets the loop thread run callbacks, and holds it
        // again on return. A wake-up may come from an unrelated signal, hence the loop.
        pa_threaded_mainloop_wait(mainloop_);
    }
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(mainloop_);
    // Needed whether or not the timer fired: it holds a pointer to this connection and would
    // otherwise set timed_out_ during a later wait.
    if (timer) api->time_free(timer);
    return satisfied;
}

std::string PulseConnection::last_error() const {
    if (timed_out_) return "Timeout";
    return pa_strerror(pa_context_errno(context_));
}

bool PulseConnection::finish(pa_operation* operation) {
    // No operation means the request could not even be started.
    if (!operation) return false;
    // An operation also stops running when it is cancelled, for instance by a lost connection, so
    // leaving the running state alone does not prove success.
    const bool done =
        wait_until([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; }) &&
        pa_operation_get_state(operation) == PA_OPERATION_DONE;
    // After a cancel the callback is not called any more. That matters because its data pointer
    // leads to a Query on the stack of the function about to return.
    if (!done) pa_operation_cancel(operation);
    pa_operation_unref(operation);
    return done;
}

Result<ServerDefaults> PulseConnection::defaults() {
    struct Query {
        pa_threaded_mainloop* mainloop;
        ServerDefaults defaults;
    } query{mainloop_, {}};
    Lock lock(mainloop_);
    pa_operation* operation = pa_context_get_server_info(
        context_,
        [](pa_context*, const pa_server_info* info, void* data) {
            auto* query = static_cast<Query*>(data);
            if (info) {
                // The server info is valid only during the callback, so the names are copied into
                // strings here.
                query->defaults.sink = info->default_sink_name ? info->default_sink_name : "";
                query->defaults.source = info->default_source_name ? info->default_source_name : "";
            }
            signal_loop(query->mainloop);
        },
        &query);
    if (!finish(operation)) return error(last_error());
    return query.defaults;
}

template <class Item, class Info>
Result<std::vector<Item>> PulseConnection::list(ListOperation<Info> start, Item (*convert)(const Info&)) {
    struct Query {
        pa_threaded_mainloop* mainloop;
        Item (*convert)(const Info&);
        std::vector<Item> items;
        bool complete = false;
    } query{mainloop_, convert, {}};
    Lock lock(mainloop_);
    pa_operation* operation = start(
        context_,
        [](pa_context*, const Info* info, int end_of_list, void* data) {
            auto* query = static_cast<Query*>(data);
            if (end_of_list) {
                // The callback runs once per entry with 0, then a last time without an entry:
                // positive at the end of the list, negative on failure. A failed listing thus
                // leaves complete false, and list returns an error instead of a partial result.
                query->complete = end_of_list > 0;
                signal_loop(query->mainloop);
                return;
            }
            query->items.push_back(query->convert(*info));
        },
        &query);
    if (!finish(operation) || !query.complete) return error(last_error());
    // A member of a local is not moved implicitly on return, so without the move the whole vector
    // would be copied.
    return std::move(query.items);
}

Result<std::vector<SinkInfo>> PulseConnection::sinks() {
    // The template arguments are spelled out so that the captureless lambda can convert to the
    // plain function pointer list expects.
    return list<SinkInfo, pa_sink_info>(pa_context_get_sink_info_list, [](const pa_sink_info& info) {
        return SinkInfo{info.name ? info.name : "", optional_text(info.description),
                        info.monitor_source_name ? info.monitor_source_name : "", info.sample_spec.rate};
    });
}

Result<std::vector<SourceInfo>> PulseConnection::sources() {
    return list<SourceInfo, pa_source_info>(pa_context_get_source_info_list, [](const pa_source_info& info) {
        // A source that monitors no sink carries PA_INVALID_INDEX here, which is how microphones
        // are told from monitors.
        return SourceInfo{info.name ? info.name : "", optional_text(info.description),
                          info.monitor_of_sink != PA_INVALID_INDEX, info.sample_spec.rate};
    });
}

}  // namespace talvero::speaker::pulse
