#include "speaker/pulse/pulse_capture_stream.hpp"

#include <cstdint>
#include <cstring>

namespace talvero::speaker::pulse {

namespace {

// Fragments of about 20 ms: the capture task sees audio promptly without waking for every few samples.
constexpr std::uint32_t kFragmentsPerSecond = 50;

}  // namespace

PulseCaptureStream::PulseCaptureStream(std::unique_ptr<PulseConnection> connection, std::uint32_t rate)
    : connection_(std::move(connection)), channel_(rate) {}

Result<std::unique_ptr<PulseCaptureStream>> PulseCaptureStream::open(
    std::unique_ptr<PulseConnection> connection, const Target& target) {
    std::unique_ptr<PulseCaptureStream> capture(new PulseCaptureStream(std::move(connection), target.rate));
    PulseConnection& pulse = *capture->connection_;
    PulseConnection::Lock lock(pulse.mainloop());

    const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, target.rate, 1};
    pa_channel_map mono;
    pa_channel_map_init_mono(&mono);
    capture->stream_ = pa_stream_new(pulse.context(), target.stream_name, &format, &mono);
    if (!capture->stream_) return error(pulse.last_error());

    pa_stream_set_state_callback(capture->stream_, &PulseCaptureStream::on_stream_state, capture.get());
    pa_stream_set_read_callback(capture->stream_, &PulseCaptureStream::on_read, capture.get());
    pa_context_set_state_callback(pulse.context(), &PulseCaptureStream::on_context_state, capture.get());

    pa_buffer_attr buffer{};
    buffer.maxlength = UINT32_MAX;
    buffer.fragsize = target.rate / kFragmentsPerSecond * sizeof(float);
    // Never moved elsewhere: if the device goes away the capture ends, rather than silently recording
    // whatever the server would move it to (a microphone in place of a speaker, say).
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(capture->stream_, target.source.c_str(), &buffer, flags) < 0) {
        return error(pulse.last_error());
    }
    pa_stream* stream = capture->stream_;
    if (!pulse.wait_until([stream] { return pa_stream_get_state(stream) == PA_STREAM_READY; })) {
        return error(pulse.last_error());
    }
    if (const pa_sample_spec* actual = pa_stream_get_sample_spec(stream)) {
        capture->channel_.set_sample_rate(actual->rate);
    }
    return capture;
}

PulseCaptureStream::~PulseCaptureStream() {
    if (stream_) {
        PulseConnection::Lock lock(connection_->mainloop());
        pa_stream_set_read_callback(stream_, nullptr, nullptr);
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_context_set_state_callback(connection_->context(), nullptr, nullptr);
        pa_stream_disconnect(stream_);
    }
    // The loop stops before the stream and the channel go: no callback can reach them afterwards.
    connection_->stop_loop();
    if (stream_) pa_stream_unref(stream_);
}

void PulseCaptureStream::on_read(pa_stream* stream, std::size_t, void* self) {
    auto* capture = static_cast<PulseCaptureStream*>(self);
    const void* data = nullptr;
    std::size_t bytes = 0;
    while (pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
        // A null pointer with a length is a hole in the recording: nothing to hand on.
        if (data) {
            const std::size_t count = bytes / sizeof(float);
            if (reinterpret_cast<std::uintptr_t>(data) % alignof(float) == 0) {
                capture->channel_.deliver({static_cast<const float*>(data), count});
            } else {
                capture->unaligned_.resize(count);
                std::memcpy(capture->unaligned_.data(), data, count * sizeof(float));
                capture->channel_.deliver(capture->unaligned_);
            }
        }
        pa_stream_drop(stream);
    }
}

void PulseCaptureStream::on_stream_state(pa_stream* stream, void* self) {
    auto* capture = static_cast<PulseCaptureStream*>(self);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) capture->channel_.end();
    pa_threaded_mainloop_signal(capture->connection_->mainloop(), 0);
}

void PulseCaptureStream::on_context_state(pa_context* context, void* self) {
    auto* capture = static_cast<PulseCaptureStream*>(self);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) capture->channel_.end();
    pa_threaded_mainloop_signal(capture->connection_->mainloop(), 0);
}

}  // namespace talvero::speaker::pulse
