/*
 * Turns Base64 audio into text through an endpoint taken from the selected model's configuration.
 * transcribe_audio fetches that configuration, decodes the audio once and makes up to two attempts
 * with the same client; the attempts' error texts go into the error report, not to the user.
 * perform_user_audio_transcription builds the form, sends it and sorts the reply into a failure or
 * a text, which recognised_text extracts.
 */
#include "api/transcription.hpp"

#include "api/hosted_client.hpp"
#include "api/http_status.hpp"
#include "api/reports.hpp"
#include "api/text.hpp"
#include "common/base64.hpp"
#include "common/utf8.hpp"

namespace talvero::api {

namespace {

// Names the failed call in the error report; the audio itself goes to the configured address.
constexpr const char* kTranscribeEndpoint = "/api/transcribe";

// Text that is not JSON is returned unchanged. In an object the first string member in the listed
// order wins, so a null "text" beside a "result" of "hi" gives hi; other JSON comes back in
// compact form, [1, 2] as [1,2].
std::string recognised_text(const std::string& body) {
    auto json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded()) return body;
    if (json.is_object()) {
        for (const char* member : {"text", "transcription", "result"}) {
            auto found = json.find(member);
            if (found != json.end() && found->is_string()) return found->get<std::string>();
        }
    }
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

Result<std::vector<std::uint8_t>> decode_audio_base64(std::string_view text) {
    text = trim_whitespace(text);
    // From data:audio/wav;base64,AAAA this leaves AAAA. The Base64 alphabet has no comma, so plain
    // Base64 is not cut.
    if (auto comma = text.find(','); comma != std::string_view::npos) text.remove_prefix(comma + 1);
    auto bytes = base64_decode(text);
    if (!bytes) return error("Failed to decode audio data: " + bytes.error());
    return std::move(bytes.value());
}

Result<std::string> perform_user_audio_transcription(const std::string& url, const std::string& token,
                                                     const std::string& model,
                                                     const std::vector<std::uint8_t>& audio,
                                                     const std::vector<UserAudioHeader>& extra_fields,
                                                     HttpClient& client) {
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = url;
    request.headers = {{"Authorization", "Bearer " + token}};
    // The range constructor copies every byte, zeros included. This part alone carries a file name
    // and a content type; the other fields leave both empty.
    request.form.push_back({"file", std::string(audio.begin(), audio.end()), "audio.wav", "audio/wav"});
    request.form.push_back({"model", model, "", ""});
    for (const auto& extra : extra_fields) {
        auto key = trim_whitespace(extra.key);
        if (!key.empty()) request.form.push_back({std::string(key), extra.value, "", ""});
    }

    auto response = client.send(request);
    if (!response) return error("Transcription request failed to send: " + response.error());
    if (!is_success(response->status)) {
        // The status decides first: a failing one is reported even when its body could not be
        // read, with a substitute text in place of the body.
        std::string body = response->body_error ? "Unable to read transcription error response"
                                                : to_valid_utf8(response->body);
        return error("Transcription request returned " + status_text(response->status) +
                     " with body: " + body);
    }
    if (response->body_error) return error("Failed to read transcription response: " + *response->body_error);
    std::string body = to_valid_utf8(response->body);
    // A blank answer counts as a failed attempt, so transcribe_audio can go on to the fallback.
    if (is_blank(body)) return error("Transcription response was empty");
    return recognised_text(body);
}

Result<AudioResponse> transcribe_audio(ApiHost& host, const TranscribeAudioArgs& args) {
    auto selected = fetch_selected_model_config(host);
    if (!selected) return Error{selected.error()};
    const ApiResponseConfig& config = selected->config;
    if (!config.user_audio) {
        return error("Audio transcription is not configured for this workspace. Please contact support.");
    }
    const UserAudioConfig& audio_config = *config.user_audio;
    // Undecodable audio ends the call here, with no attempt and no report.
    auto audio = decode_audio_base64(args.audioBase64);
    if (!audio) return Error{audio.error()};

    const auto extra_fields = audio_config.headers.value_or(std::vector<UserAudioHeader>{});
    HttpClient client(host.http_timeouts());
    auto primary = perform_user_audio_transcription(audio_config.url, audio_config.user_token,
                                                    audio_config.model, *audio, extra_fields, client);
    if (primary) return AudioResponse{true, std::move(primary.value()), std::nullopt};

    std::string fallback_error = "fallback not configured";
    if (audio_config.fallback_url && audio_config.fallback_user_token) {
        // A missing fallback model means the primary's model name is sent to the fallback address.
        auto fallback = perform_user_audio_transcription(
            *audio_config.fallback_url, *audio_config.fallback_user_token,
            audio_config.fallback_model.value_or(audio_config.model), *audio, extra_fields, client);
        if (fallback) return AudioResponse{true, std::move(fallback.value()), std::nullopt};
        fallback_error = fallback.error();
    }
    report_api_error(host, kTranscribeEndpoint,
                     "Primary: " + primary.error() + " | Fallback: " + fallback_error, selected->provider,
                     selected->model);
    return error("Transcription failed. Please try again.");
}

}  // namespace talvero::api
