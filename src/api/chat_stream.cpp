/*
 * Sends one chat turn to the selected model's URL and relays the answer as events while it
 * arrives. chat_stream_response checks the request id, fetches the model configuration, builds the
 * body and sends it; network chunks pass through a ChatEventStream, whose pieces are added to the
 * answer and emitted at once. A request that ends well emits the full answer and returns it. Once
 * the configuration is known, a failed request is reported through report_api_error and returned
 * as a text mapped by the configuration's error rules.
 */
#include "api/chat_stream.hpp"

#include <algorithm>

#include "api/chat_event_stream.hpp"
#include "api/error_mapping.hpp"
#include "api/hosted_client.hpp"
#include "api/http_client.hpp"
#include "api/http_status.hpp"
#include "api/reports.hpp"

namespace talvero::api {

namespace {

constexpr const char* kChatEndpoint = "/api/chat";

// The id becomes part of an event name, and ":" is not allowed in it because event_name uses that
// as the separator. The limit of 64 counts bytes, and bytes outside ASCII are refused.
bool valid_request_id(const std::string& id) {
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

// Base "x" with id "42" gives "x:42", so a listener can follow one request; without an id the base
// name is used alone.
std::string event_name(const char* base, const std::optional<std::string>& request_id) {
    return request_id ? std::string(base) + ":" + *request_id : std::string(base);
}

// The text part comes first, then the images in their given order. A single string and an array
// both work, and entries that are not strings are skipped: ["AA", 3] adds one image part.
nlohmann::json user_turn(const ChatStreamArgs& args) {
    nlohmann::json content = nlohmann::json::array();
    content.push_back({{"type", "text"}, {"text", args.userMessage}});
    auto add_image = [&content](const Json& image) {
        if (!image.is_string()) return;
        content.push_back({{"type", "image_url"},
                           {"image_url", {{"url", "data:image/jpeg;base64," + image.get<std::string>()}}}});
    };
    if (args.imageBase64 && args.imageBase64->is_array()) {
        for (const auto& image : *args.imageBase64) add_image(image);
    } else if (args.imageBase64) {
        add_image(*args.imageBase64);
    }
    return {{"role", "user"}, {"content", std::move(content)}};
}

// Member names come out sorted (nlohmann::json keeps objects in a std::map), as the service has always
// received them.
nlohmann::json chat_request_body(const ChatStreamArgs& args, const ApiResponseConfig& config) {
    nlohmann::json messages = nlohmann::json::array();
    if (args.systemPrompt) messages.push_back({{"role", "system"}, {"content", *args.systemPrompt}});
    // Earlier turns go between the system prompt and the new user turn. History that does not
    // parse to a JSON array is left out without an error.
    if (args.history) {
        auto history = nlohmann::json::parse(*args.history, nullptr, false);
        if (history.is_array()) {
            for (auto& entry : history) messages.push_back(std::move(entry));
        }
    }
    messages.push_back(user_turn(args));

    nlohmann::json body = {{"model", config.model}, {"messages", std::move(messages)}, {"stream", true}};
    auto extra = nlohmann::json::parse(config.body, nullptr, false);
    // Written last, so the configuration's members win: {"temperature": 0.2} adds a member, while
    // {"model": "m2"} replaces the model set above. A text that is not a JSON object changes
    // nothing.
    if (extra.is_object()) {
        for (auto& [key, value] : extra.items()) body[key] = value;
    }
    return body;
}

std::optional<std::string> string_member(const nlohmann::json& json, const char* name) {
    if (!json.is_object()) return std::nullopt;
    auto found = json.find(name);
    if (found == json.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

}  // namespace

Result<std::string> chat_stream_response(ApiHost& host, const ChatStreamArgs& args) {
    if (args.requestId && !valid_request_id(*args.requestId)) {
        return error(
            "invalid args `requestId` for command `chat_stream_response`: expected 1 to 64 of A-Z, a-z, 0-9, "
            "\"_\" and \"-\"");
    }
    auto selected = fetch_selected_model_config(host);
    if (!selected) return Error{selected.error()};
    const ApiResponseConfig& config = selected->config;
    const std::vector<ApiConfigError> rules = config.errors.value_or(std::vector<ApiConfigError>{});

    // The report gets the raw cause, while the caller gets the text chosen by the rules from the
    // candidates.
    auto fail = [&](const std::vector<std::string>& candidates, std::string report) -> Result<std::string> {
        report_api_error(host, kChatEndpoint, std::move(report), selected->provider, selected->model);
        return error(map_api_error_message(rules, candidates));
    };

    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = config.url;
    request.headers = {{"Content-Type", "application/json"},
                       {"Authorization", "Bearer " + config.user_token}};
    // Ill-formed UTF-8 in the prompt or history is replaced by U+FFFD, where the default handler
    // would throw.
    request.body =
        chat_request_body(args, config).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    const std::string chunk_event = event_name(kChatStreamChunkEvent, args.requestId);
    ChatEventStream stream;
    std::string answer;
    bool received_piece = false;
    // Runs while send is still in progress. Pieces already emitted are not taken back if the
    // request fails later; the complete event is then left out.
    auto on_piece = [&](const std::string& piece) {
        answer += piece;
        received_piece = true;
        host.emit(chunk_event, Json(piece));
    };

    HttpClient client(host.http_timeouts());
    auto response = client.send(request, [&](std::string_view bytes) { stream.feed(bytes, on_piece); });
    if (!response) {
        std::vector<std::string> candidates{response.error()};
        if (auto url = normalized_absolute_url(config.url)) candidates.push_back(*url);
        return fail(candidates, response.error());
    }
    if (!is_success(response->status)) {
        std::string body = error_body_text(*response);
        std::vector<std::string> candidates{body, status_text(response->status)};
        // A body that is not JSON parses to a discarded value, for which string_member returns
        // nothing, so only the body and the status text remain as candidates.
        auto json = nlohmann::json::parse(body, nullptr, false);
        if (auto text = string_member(json, "error")) candidates.push_back(*text);
        if (auto text = string_member(json, "message")) candidates.push_back(*text);
        return fail(candidates, status_text(response->status) + ": " + body);
    }
    // A success status does not prove that the body arrived whole, so this comes before the
    // complete event.
    if (response->body_error) return fail({*response->body_error}, *response->body_error);

    host.emit(event_name(kChatStreamCompleteEvent, args.requestId), Json(answer));
    // A reply without any text still completes, with an empty answer, but is not recorded as
    // activity. The usage is read here because the stream has by now seen the whole body.
    if (received_piece && !answer.empty())
        user_activity(host, config.model, host.app_version(), stream.usage());
    return answer;
}

}  // namespace talvero::api
