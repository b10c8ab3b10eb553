#include "speaker/wav.hpp"

#include <cmath>

#include "common/base64.hpp"
#include "common/log.hpp"

namespace talvero::speaker {

namespace {

void put_u16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>(value >> 8));
}

void put_u32(std::string& out, std::uint32_t value) {
    put_u16(out, static_cast<std::uint16_t>(value & 0xffff));
    put_u16(out, static_cast<std::uint16_t>(value >> 16));
}

std::int16_t to_pcm16(float sample) {
    // NaN has no place on the scale: it becomes silence rather than an undefined conversion.
    if (std::isnan(sample)) return 0;
    const float clamped = sample > 1.0f ? 1.0f : (sample < -1.0f ? -1.0f : sample);
    return static_cast<std::int16_t>(std::trunc(clamped * 32767.0f));
}

}  // namespace

std::string encode_wav(std::uint32_t sample_rate, std::span<const float> samples) {
    constexpr std::uint16_t kPcm = 1;
    constexpr std::uint16_t kChannels = 1;
    constexpr std::uint16_t kBytesPerSample = 2;
    const auto data_size = static_cast<std::uint32_t>(samples.size() * kBytesPerSample);

    std::string out;
    out.reserve(44 + data_size);
    out += "RIFF";
    put_u32(out, 36 + data_size);
    out += "WAVEfmt ";
    put_u32(out, 16);
    put_u16(out, kPcm);
    put_u16(out, kChannels);
    put_u32(out, sample_rate);
    put_u32(out, sample_rate * kBytesPerSample);
    put_u16(out, kBytesPerSample);
    put_u16(out, 16);
    out += "data";
    put_u32(out, data_size);
    for (const float sample : samples) put_u16(out, static_cast<std::uint16_t>(to_pcm16(sample)));
    return out;
}

Result<std::string> samples_to_wav_b64(std::uint32_t sample_rate, std::span<const float> samples) {
    if (sample_rate < kMinSampleRate || sample_rate > kMaxSampleRate) {
        log_line("Invalid sample rate: " + std::to_string(sample_rate));
        return error("Invalid sample rate: " + std::to_string(sample_rate) + ". Expected 8000-96000 Hz");
    }
    if (samples.empty()) return error("Empty audio buffer");
    const std::string wav = encode_wav(sample_rate, samples);
    return base64_encode({reinterpret_cast<const std::uint8_t*>(wav.data()), wav.size()});
}

}  // namespace talvero::speaker
