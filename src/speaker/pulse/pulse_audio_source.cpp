/*
 * Lists audio devices and opens capture streams through a PulseAudio server. Each call makes its
 * own connection: a listing drops it on return, while opening hands it to the stream. open() and
 * open_input() differ only in the lambda that turns a device id into a target, and the two
 * listings only in the members they pass to list_devices().
 */
#include "speaker/pulse/pulse_audio_source.hpp"

#include "speaker/pulse/device_choice.hpp"
#include "speaker/pulse/pulse_capture_stream.hpp"
#include "speaker/pulse/pulse_connection.hpp"

namespace talvero::speaker::pulse {

namespace {

// The devices of one direction, in the server's order, with the server's default of that direction marked.
// Without a readable default the list still stands; no device is marked then.
template <class Info>
Result<std::vector<AudioDevice>> list_devices(Result<std::vector<Info>> (PulseConnection::*fetch)(),
                                              std::string ServerDefaults::*default_name,
                                              const char* unknown_id) {
    Result<std::unique_ptr<PulseConnection>> connection = PulseConnection::connect();
    if (!connection) return error(connection.error());
    const Result<ServerDefaults> defaults = (*connection)->defaults();
    // A failed lookup leaves this empty, which the test on the name below keeps from matching
    // anything.
    const std::string default_device = defaults ? (*defaults).*default_name : std::string();
    // Calls the member function the caller passed, such as &PulseConnection::sinks, on this
    // connection.
    Result<std::vector<Info>> found = ((**connection).*fetch)();
    if (!found) return error(found.error());

    std::vector<AudioDevice> devices;
    for (const Info& info : *found) {
        if constexpr (requires { info.is_monitor; }) {
            // A monitor plays back what an output plays: it is not an input a person would pick.
            if (info.is_monitor) continue;
        }
        // A nameless device is listed under the placeholder id. It must not count as the default,
        // since an empty name would equal an empty default_device.
        devices.push_back(AudioDevice{info.name.empty() ? unknown_id : info.name,
                                      info.description.value_or(kUnknownDeviceName),
                                      !info.name.empty() && info.name == default_device});
    }
    return devices;
}

// Opens a record stream on the device `choose` picks with the server's defaults at hand.
template <class Choose>
Result<std::unique_ptr<AudioStream>> open_chosen(Choose choose) {
    Result<std::unique_ptr<PulseConnection>> connection = PulseConnection::connect();
    if (!connection) return error(connection.error());
    Result<ServerDefaults> defaults = (*connection)->defaults();
    // Unlike in a listing, unreadable defaults end the attempt, even when the caller named a
    // device.
    if (!defaults) return error(defaults.error());
    // The choice queries the server through the connection, so it has to come before the
    // connection is moved into the stream.
    Result<PulseCaptureStream::Target> target = choose(**connection, *defaults);
    if (!target) return error(target.error());
    Result<std::unique_ptr<PulseCaptureStream>> stream =
        PulseCaptureStream::open(std::move(*connection), *target);
    if (!stream) return error(stream.error());
    // Hands the stream over as its AudioStream base, the only type callers see.
    return std::unique_ptr<AudioStream>(std::move(*stream));
}

}  // namespace

Result<std::unique_ptr<AudioStream>> PulseAudioSource::open(const std::optional<std::string>& device_id) {
    return open_chosen([&](PulseConnection& connection,
                           const ServerDefaults& defaults) -> Result<PulseCaptureStream::Target> {
        Result<SinkInfo> sink = choose_sink(connection.sinks(), defaults.sink, device_id);
        if (!sink) return error(sink.error());
        // What a sink plays is recorded from its monitor source, so that name goes into the
        // target, together with the sink's own rate.
        return PulseCaptureStream::Target{sink->monitor_source, sink->rate, "System audio"};
    });
}

Result<std::unique_ptr<AudioStream>> PulseAudioSource::open_input(
    const std::optional<std::string>& device_id) {
    return open_chosen([&](PulseConnection& connection,
                           const ServerDefaults& defaults) -> Result<PulseCaptureStream::Target> {
        // The list is a temporary that lasts until the choice returns; the result holds its own
        // copy of the entry.
        Result<SourceInfo> source = choose_source(connection.sources(), defaults.source, device_id);
        if (!source) return error(source.error());
        // A source is recorded directly, under its own name. It may be the default instead of the
        // requested device, as the choice falls back when the id matches none.
        return PulseCaptureStream::Target{source->name, source->rate, "Microphone"};
    });
}

Result<std::vector<AudioDevice>> PulseAudioSource::output_devices() {
    return list_devices(&PulseConnection::sinks, &ServerDefaults::sink, kUnknownOutputId);
}

Result<std::vector<AudioDevice>> PulseAudioSource::input_devices() {
    // The same template as for outputs, but here it drops the monitors, so the list can be empty
    // though the server has sources.
    return list_devices(&PulseConnection::sources, &ServerDefaults::source, kUnknownInputId);
}

}  // namespace talvero::speaker::pulse
