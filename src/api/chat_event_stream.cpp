/*
 * Turns raw network chunks into answer pieces in two stages. feed decodes the bytes, keeps an
 * unfinished line in line_buffer_ and passes completed lines to handle_line, which parses the
 * event, records the usage and calls the sink. Chunks must be fed in order, with one object per
 * reply, since the decoder, buffer and usage carry over between calls.
 */
#include "api/chat_event_stream.hpp"

#include "api/text.hpp"

namespace talvero::api {

namespace {

constexpr std::string_view kDataPrefix = "data: ";
constexpr std::string_view kDoneLine = "data: [DONE]";

}  // namespace

void ChatEventStream::feed(std::string_view bytes, const PieceSink& on_piece) {
    line_buffer_ += decoder_.decode(bytes);
    auto last_break = line_buffer_.rfind('\n');
    if (last_break == std::string::npos) return;
    std::string complete = line_buffer_.substr(0, last_break);
    // With "a\nb\nc" in the buffer, `complete` is "a\nb" and "c" stays behind for the next chunk.
    line_buffer_.erase(0, last_break + 1);

    std::string_view lines(complete);
    for (;;) {
        auto end = lines.find('\n');
        std::string_view line = trim_whitespace(lines.substr(0, end));
        if (line == kDoneLine) return;
        handle_line(line, on_piece);
        if (end == std::string_view::npos) return;
        lines.remove_prefix(end + 1);
    }
}

void ChatEventStream::handle_line(std::string_view line, const PieceSink& on_piece) {
    if (!line.starts_with(kDataPrefix) || line.size() == kDataPrefix.size()) return;
    auto event = nlohmann::json::parse(line.substr(kDataPrefix.size()), nullptr, false);
    if (event.is_discarded() || !event.is_object()) return;

    // Read before the checks on `choices`, so an event whose `choices` is empty can still supply
    // the usage.
    if (!usage_) {
        auto usage = event.find("usage");
        if (usage != event.end() && !usage->is_null()) usage_ = *usage;
    }

    auto choices = event.find("choices");
    if (choices == event.end() || !choices->is_array() || choices->empty()) return;
    const auto& first = choices->front();
    if (!first.is_object()) return;
    auto delta = first.find("delta");
    if (delta == first.end() || !delta->is_object()) return;
    auto content = delta->find("content");
    if (content == delta->end() || !content->is_string()) return;
    on_piece(content->get<std::string>());
}

}  // namespace talvero::api
