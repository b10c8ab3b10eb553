#pragma once

#include <memory>
#include <string>
#include <vector>

#include "speaker/audio_source.hpp"
#include "speaker/pulse/pulse_connection.hpp"

namespace talvero::speaker::pulse {

// A record stream on one source (a sink's monitor, or a microphone), mixed to mono, as 32-bit floats at the
// rate asked for. libpulse's loop thread feeds the capture channel.
class PulseCaptureStream : public AudioStream {
public:
    struct Target {
        std::string source;
        std::uint32_t rate;
        const char* stream_name;  // what the sound server's mixer shows
    };

    static Result<std::unique_ptr<PulseCaptureStream>> open(std::unique_ptr<PulseConnection> connection,
                                                            const Target& target);
    ~PulseCaptureStream() override;

    CaptureChannel& channel() override { return channel_; }

private:
    PulseCaptureStream(std::unique_ptr<PulseConnection> connection, std::uint32_t rate);

    static void on_read(pa_stream* stream, std::size_t length, void* self);
    static void on_stream_state(pa_stream* stream, void* self);
    static void on_context_state(pa_context* context, void* self);

    std::unique_ptr<PulseConnection> connection_;
    CaptureChannel channel_;
    pa_stream* stream_ = nullptr;
    // Where a fragment that is not float-aligned is copied before it is handed on.
    std::vector<float> unaligned_;
};

}  // namespace talvero::speaker::pulse
