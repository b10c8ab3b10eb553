#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "api/api_host.hpp"
#include "api/http_client.hpp"
#include "api/records.hpp"
#include "common/record.hpp"
#include "common/result.hpp"

namespace talvero::api {

struct TranscribeAudioArgs {
    std::string audioBase64;  // a WAV file, optionally as a data URL

    static constexpr auto fields() {
        return std::tuple{field("audioBase64", &TranscribeAudioArgs::audioBase64)};
    }
};

// Sends the audio to the user's speech-to-text endpoint and, when that fails, once to the fallback.
// A failure of both is reported to the service in the background and answered with a short user message.
Result<AudioResponse> transcribe_audio(ApiHost& host, const TranscribeAudioArgs& args);

// Trimmed; anything up to the first comma dropped; strict standard Base64.
Result<std::vector<std::uint8_t>> decode_audio_base64(std::string_view text);

// One attempt: the audio as a multipart form (file, model, extra named values); the recognised text or the
// attempt's own error text.
Result<std::string> perform_user_audio_transcription(const std::string& url, const std::string& token,
                                                     const std::string& model,
                                                     const std::vector<std::uint8_t>& audio,
                                                     const std::vector<UserAudioHeader>& extra_fields,
                                                     HttpClient& client);

}  // namespace talvero::api
