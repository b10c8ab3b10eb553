#include "speaker/pulse/pulse_audio_source.hpp"

#include "speaker/pulse/pulse_capture_stream.hpp"
#include "speaker/pulse/pulse_connection.hpp"
#include "speaker/pulse/sink_choice.hpp"

namespace talvero::speaker::pulse {

namespace {

AudioDevice listed_device(const std::string& name, const std::optional<std::string>& description,
                          const std::string& default_name, const char* unknown_id) {
    return AudioDevice{name.empty() ? unknown_id : name, description.value_or(kUnknownDeviceName),
                       !name.empty() && name == default_name};
}

}  // namespace

Result<std::unique_ptr<AudioStream>> PulseAudioSource::open(const std::optional<std::string>& device_id) {
    Result<std::unique_ptr<PulseConnection>> connection = PulseConnection::connect();
    if (!connection) return error(connection.error());
    Result<ServerDefaults> defaults = (*connection)->defaults();
    if (!defaults) return error(defaults.error());
    Result<SinkInfo> sink = choose_sink((*connection)->sinks(), defaults->sink, device_id);
    if (!sink) return error(sink.error());

    Result<std::unique_ptr<PulseCaptureStream>> stream =
        PulseCaptureStream::open(std::move(*connection), *sink);
    if (!stream) return error(stream.error());
    return std::unique_ptr<AudioStream>(std::move(*stream));
}

Result<std::vector<AudioDevice>> PulseAudioSource::output_devices() {
    Result<std::unique_ptr<PulseConnection>> connection = PulseConnection::connect();
    if (!connection) return error(connection.error());
    // Without a readable default the list still stands; no device is marked.
    const Result<ServerDefaults> defaults = (*connection)->defaults();
    const std::string default_sink = defaults ? defaults->sink : std::string();
    Result<std::vector<SinkInfo>> sinks = (*connection)->sinks();
    if (!sinks) return error(sinks.error());

    std::vector<AudioDevice> devices;
    for (const SinkInfo& sink : *sinks) {
        devices.push_back(listed_device(sink.name, sink.description, default_sink, kUnknownOutputId));
    }
    return devices;
}

Result<std::vector<AudioDevice>> PulseAudioSource::input_devices() {
    Result<std::unique_ptr<PulseConnection>> connection = PulseConnection::connect();
    if (!connection) return error(connection.error());
    const Result<ServerDefaults> defaults = (*connection)->defaults();
    const std::string default_source = defaults ? defaults->source : std::string();
    Result<std::vector<SourceInfo>> sources = (*connection)->sources();
    if (!sources) return error(sources.error());

    std::vector<AudioDevice> devices;
    for (const SourceInfo& source : *sources) {
        // A monitor plays back what an output plays: it is not an input a person would pick.
        if (source.is_monitor) continue;
        devices.push_back(listed_device(source.name, source.description, default_source, kUnknownInputId));
    }
    return devices;
}

}  // namespace talvero::speaker::pulse
