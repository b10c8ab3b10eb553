/*
 * Builds a complete WAV file in one string. samples_to_wav is the checked way in: it refuses a bad
 * rate or an empty list, then hands over to encode_wav, which tests neither. encode_wav sizes the
 * string first and fills it through a cursor; each put_ helper writes there and returns the place
 * after its bytes, so the order of the calls is the layout of the file.
 */
#include "speaker/wav.hpp"

#include <algorithm>
#include <string_view>

#include "common/log.hpp"

namespace talvero::speaker {

namespace {

// Low byte first, as RIFF requires on every machine: 0x1234 is stored as 34 12.
char* put_u16(char* out, std::uint16_t value) {
    out[0] = static_cast<char>(value & 0xff);
    out[1] = static_cast<char>(value >> 8);
    return out + 2;
}

char* put_u32(char* out, std::uint32_t value) {
    return put_u16(put_u16(out, static_cast<std::uint16_t>(value & 0xffff)),
                   static_cast<std::uint16_t>(value >> 16));
}

char* put_text(char* out, std::string_view text) {
    text.copy(out, text.size());
    return out + text.size();
}

std::int16_t to_pcm16(float sample) {
    // NaN has no place on the scale: it becomes silence rather than an undefined conversion. Kept free of
    // branches so the loop over a whole utterance vectorises.
    const float finite = sample == sample ? sample : 0.0f;
    // Clamped before scaling, because converting a float beyond the integer's range is undefined:
    // 1.5 becomes 1.0, then 32767.
    const float clamped = std::min(std::max(finite, -1.0f), 1.0f);
    return static_cast<std::int16_t>(static_cast<std::int32_t>(clamped * 32767.0f));
}

}  // namespace

std::string encode_wav(std::uint32_t sample_rate, std::span<const float> samples) {
    constexpr std::uint16_t kPcm = 1;
    constexpr std::uint16_t kChannels = 1;
    constexpr std::uint16_t kBytesPerSample = 2;
    constexpr std::size_t kHeaderSize = 44;
    const auto data_size = static_cast<std::uint32_t>(samples.size() * kBytesPerSample);

    // Written in place: an utterance of 30 s is megabytes, and "speech-detected" waits for it.
    std::string wav(kHeaderSize + data_size, '\0');
    char* out = wav.data();
    out = put_text(out, "RIFF");
    // Counts what follows this field, so the header less its first 8 bytes: two samples give 36 +
    // 4 = 40.
    out = put_u32(out, 36 + data_size);
    out = put_text(out, "WAVEfmt ");
    out = put_u32(out, 16);
    out = put_u16(out, kPcm);
    out = put_u16(out, kChannels);
    out = put_u32(out, sample_rate);
    out = put_u32(out, sample_rate * kBytesPerSample);
    out = put_u16(out, kBytesPerSample);
    out = put_u16(out, 16);
    out = put_text(out, "data");
    out = put_u32(out, data_size);
    // The cast keeps the bit pattern, so −1 goes out as ff ff.
    for (const float sample : samples) out = put_u16(out, static_cast<std::uint16_t>(to_pcm16(sample)));
    return wav;
}

Result<std::string> samples_to_wav(std::uint32_t sample_rate, std::span<const float> samples) {
    if (sample_rate < kMinSampleRate || sample_rate > kMaxSampleRate) {
        log_line("Invalid sample rate: " + std::to_string(sample_rate));
        return error("Invalid sample rate: " + std::to_string(sample_rate) + ". Expected 8000-96000 Hz");
    }
    if (samples.empty()) return error("Empty audio buffer");
    return encode_wav(sample_rate, samples);
}

}  // namespace talvero::speaker
