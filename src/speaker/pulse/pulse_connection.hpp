#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pulse/pulseaudio.h>

#include "common/result.hpp"

namespace talvero::speaker::pulse {

struct ServerDefaults {
    std::string sink;  // empty when the server names none
    std::string source;
};

struct SinkInfo {
    std::string name;
    std::optional<std::string> description;
    std::string monitor_source;
    std::uint32_t rate = 0;
};

struct SourceInfo {
    std::string name;
    std::optional<std::string> description;
    bool is_monitor = false;
    std::uint32_t rate = 0;
};

// A client connection to the PulseAudio server on its own threaded main loop. Never spawns a server, and
// gives up when the server does not answer within the time limit. Every wait here is bounded the same way.
class PulseConnection {
public:
    static constexpr std::chrono::milliseconds kTimeout{3000};

    static Result<std::unique_ptr<PulseConnection>> connect();
    ~PulseConnection();

    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    Result<ServerDefaults> defaults();
    Result<std::vector<SinkInfo>> sinks();
    Result<std::vector<SourceInfo>> sources();

    pa_threaded_mainloop* mainloop() const { return mainloop_; }
    pa_context* context() const { return context_; }

    // The main loop's lock, for work on the loop's objects from another thread.
    class Lock {
    public:
        explicit Lock(pa_threaded_mainloop* mainloop) : mainloop_(mainloop) {
            pa_threaded_mainloop_lock(mainloop_);
        }
        ~Lock() { pa_threaded_mainloop_unlock(mainloop_); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pa_threaded_mainloop* mainloop_;
    };

    // With the lock held: waits until `done` holds, the connection fails or the time limit passes; false
    // unless `done` held. Whatever changes `done` must signal the main loop.
    bool wait_until(const std::function<bool()>& done);

    // The server's text for the last failure, or "Timeout" when the server took too long.
    std::string last_error() const;

    // Stops the main loop's thread: no callback runs afterwards. Objects of the connection are released
    // after this, never before (their callbacks could still be running).
    void stop_loop();

private:
    PulseConnection();

    // With the lock held: waits for one server query to complete and releases it.
    bool finish(pa_operation* operation);

    // One of libpulse's list queries (sinks, sources) run to its end, each entry converted as it arrives.
    template <class Info>
    using ListOperation = pa_operation* (*)(pa_context*, void (*)(pa_context*, const Info*, int, void*),
                                            void*);
    template <class Item, class Info>
    Result<std::vector<Item>> list(ListOperation<Info> start, Item (*convert)(const Info&));

    pa_threaded_mainloop* mainloop_ = nullptr;
    pa_context* context_ = nullptr;
    bool timed_out_ = false;
};

}  // namespace talvero::speaker::pulse
