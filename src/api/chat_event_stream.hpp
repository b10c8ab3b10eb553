#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/utf8.hpp"

namespace talvero::api {

// Reads a chat reply's server-sent events as the body arrives: "data: {json}" lines whose
// choices[0].delta.content texts are the answer's pieces, and the first non-null `usage`. A character split
// between two network reads stays whole; a line split between them waits for its end.
class ChatEventStream {
public:
    using PieceSink = std::function<void(const std::string&)>;

    // Handles the lines this chunk completes, handing each piece to the sink in order. A "data: [DONE]" line
    // drops the rest of the chunk's complete lines; the next chunk is read as usual.
    void feed(std::string_view bytes, const PieceSink& on_piece);

    const std::optional<nlohmann::json>& usage() const { return usage_; }

private:
    void handle_line(std::string_view line, const PieceSink& on_piece);

    Utf8Decoder decoder_;
    std::string line_buffer_;
    std::optional<nlohmann::json> usage_;
};

}  // namespace talvero::api
