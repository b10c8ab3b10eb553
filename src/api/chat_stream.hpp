#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "api/api_host.hpp"
#include "common/json.hpp"
#include "common/record.hpp"
#include "common/result.hpp"

namespace talvero::api {

// The arguments of chat_stream_response, by their camelCase names.
struct ChatStreamArgs {
    std::string userMessage;
    std::optional<std::string> systemPrompt;
    std::optional<Json> imageBase64;     // one Base64 JPEG text, or an array of them
    std::optional<std::string> history;  // JSON text of an array of earlier messages
    // Names this stream's events ("chat_stream_chunk:<id>") so that overlapping streams stay apart.
    std::optional<std::string> requestId;

    static constexpr auto fields() {
        return std::tuple{field("userMessage", &ChatStreamArgs::userMessage),
                          field("systemPrompt", &ChatStreamArgs::systemPrompt),
                          field("imageBase64", &ChatStreamArgs::imageBase64),
                          field("history", &ChatStreamArgs::history),
                          field("requestId", &ChatStreamArgs::requestId)};
    }
};

inline constexpr const char* kChatStreamChunkEvent = "chat_stream_chunk";
inline constexpr const char* kChatStreamCompleteEvent = "chat_stream_complete";

// Asks the hosted service for a chat answer: emits each piece as it arrives and the whole text at the end,
// then answers with the whole text. A failed request answers with the message the user's error rules pick
// and is reported to the service in the background.
Result<std::string> chat_stream_response(ApiHost& host, const ChatStreamArgs& args);

}  // namespace talvero::api
